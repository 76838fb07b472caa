/*
 * Runs one transfer on its own worker thread, driving a single easy handle through a multi handle.
 * send() makes the multi handle and starts run(), inside which libcurl calls onData and
 * onProgress, so those callbacks share the worker's plain fields without locks. The owner sees
 * only atomics until done_ is set; that release store publishes the error, status and body. run()
 * turns the callback flags and the libcurl code into one outcome at its end.
 */
#include "platform/assets/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <mutex>

namespace Platform {

namespace {

void globalInit() {
    // libcurl's global setup has to happen once per process, and requests can be sent from
    // different threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

WebRequest::WebRequest(std::string url, WebRequestOptions options) : url_(std::move(url)), options_(options) {}

// The order matters: the worker uses the multi handle until run() returns, so the handle is freed
// only after the join. A request that was never sent has neither thread nor handle, and both steps
// are skipped.
WebRequest::~WebRequest() {
    abort();
    if (worker_.joinable()) worker_.join();
    if (multi_) curl_multi_cleanup(multi_);
}

void WebRequest::send() {
    if (sent_) return;
    sent_ = true;
    globalInit();
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { run(); });
}

// The flag is set before the wakeup, so a woken loop finds it. It is never reset: aborting before
// send() makes the later run end as aborted without transferring anything, while aborting after
// completion leaves the result as it was.
void WebRequest::abort() {
    abort_.store(true, std::memory_order_relaxed);
    if (multi_) curl_multi_wakeup(multi_);
}

// With 1000 bytes announced, 250 received gives 0.25, and all 1000 received gives 0.999 until
// run() has finished.
float WebRequest::progress() const {
    if (isDone()) return 1.0f;
    const auto total = expected_.load(std::memory_order_relaxed);
    if (total == 0) return 0.0f;
    const auto now = received_.load(std::memory_order_relaxed);
    // Below 1 until done, so that "progress 1" always means finished.
    return std::min(0.999f, static_cast<float>(static_cast<double>(now) / static_cast<double>(total)));
}

std::vector<std::byte> WebRequest::takeBody() {
    if (!isDone()) return {};
    // The body is moved out, so a second call returns an empty vector.
    return std::move(body_);
}

// Returning anything other than the byte count offered makes libcurl end the transfer with a write
// error. The flags record the real cause, because that code alone cannot tell a size limit from a
// disk failure.
std::size_t WebRequest::onData(char* data, std::size_t size, std::size_t count, void* self) {
    auto& r = *static_cast<WebRequest*>(self);
    const std::size_t bytes = size * count;
    if (r.abort_.load(std::memory_order_relaxed)) return 0;
    const std::uint64_t total = r.received_.load(std::memory_order_relaxed) + bytes;
    // Reaching the limit exactly is allowed: with maxBytes 100 and 90 received, a piece of 10 is
    // stored but one of 11 is refused whole, leaving received_ at 90.
    if (total > r.options_.maxBytes) {
        r.tooLarge_ = true;
        return 0;
    }
    if (r.file_) {
        if (std::fwrite(data, 1, bytes, r.file_) != bytes) {
            r.writeFailed_ = true;
            r.writeErrno_ = errno;
            return 0;
        }
    } else {
        const auto* p = reinterpret_cast<const std::byte*>(data);
        r.body_.insert(r.body_.end(), p, p + bytes);
    }
    r.received_.store(total, std::memory_order_relaxed);
    return bytes;
}

int WebRequest::onProgress(void* self, std::int64_t total, std::int64_t, std::int64_t, std::int64_t) {
    auto& r = *static_cast<WebRequest*>(self);
    // libcurl passes 0 while the length is unknown, and expected_ then keeps its value.
    if (total > 0) r.expected_.store(static_cast<std::uint64_t>(total), std::memory_order_relaxed);
    return r.abort_.load(std::memory_order_relaxed) ? 1 : 0;
}

void WebRequest::run() {
    if (destination_) {
        file_ = std::fopen(destination_->c_str(), "wb");
        if (!file_) {
            error_ = "cannot write '" + destination_->string() + "': " + std::strerror(errno);
            // This early exit must set done_ as well, or the owner would wait forever for a
            // result.
            done_.store(true, std::memory_order_release);
            return;
        }
    }
    CURL* curl = curl_easy_init();
    char message[CURL_ERROR_SIZE] = {};
    // This value stands when a handle could not be made or the loop stops before libcurl reports
    // completion, so such a run can't pass for a success.
    CURLcode code = CURLE_FAILED_INIT;
    if (curl && multi_) {
        curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options_.maxRedirects);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options_.lowSpeedBytesPerSecond);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options_.lowSpeedSeconds);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, options_.totalTimeoutSeconds);
        // Refuses a body whose announced length is already too large; onData covers the rest by
        // counting.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBytes));
        // Statuses from 400 up become a libcurl error with its own message, so the status check
        // further down is left with cases such as 304.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        // Keeps libcurl from using signals for time-outs, which is unsuitable on a worker thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WebRequest::onData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        // Without this libcurl leaves the progress callback uncalled, and expected_ would stay 0.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &WebRequest::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        // The multi interface lets abort() wake the transfer at once instead of at the next callback.
        curl_multi_add_handle(multi_, curl);
        int running = 1;
        while (running && !abort_.load(std::memory_order_relaxed)) {
            if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
            // Sleeps until there is socket activity, a wakeup from abort() or 100 ms have passed,
            // instead of spinning.
            if (running) curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &queued))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) code = msg->data.result;
        // Must be read before the easy handle is freed.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status_);
        curl_multi_remove_handle(multi_, curl);
    }
    if (curl) curl_easy_cleanup(curl);
    // Closing flushes buffered bytes, so a full disk may show up only here. The file is closed
    // whatever the code is, but a close failure counts only if the transfer itself succeeded.
    if (file_ && std::fclose(file_) != 0 && code == CURLE_OK) {
        writeFailed_ = true;
        writeErrno_ = errno;
    }
    file_ = nullptr;

    // A file URL has no HTTP status and leaves status_ at 0, so the range check is kept to http
    // and https.
    const bool http = url_.rfind("http", 0) == 0;
    // Specific causes come before the general code: an abort or a refusal in onData also surfaces
    // as a libcurl error, whose text would hide the reason.
    if (abort_.load(std::memory_order_relaxed)) {
        error_ = "aborted";
    } else if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
        error_ = "body exceeds the limit of " + std::to_string(options_.maxBytes) + " bytes";
    } else if (writeFailed_) {
        error_ = destination_ ? "cannot write '" + destination_->string() + "'" : "cannot store the body";
        if (writeErrno_) error_ += std::string(": ") + std::strerror(writeErrno_);
    } else if (code != CURLE_OK) {
        error_ = message[0] ? std::string(message) : std::string(curl_easy_strerror(code));
    } else if (http && (status_ < 200 || status_ > 299)) {
        error_ = "HTTP status " + std::to_string(status_);
    } else {
        succeeded_ = true;
    }
    // Drops a partial body, so that takeBody() returns nothing after a failure.
    if (!succeeded_) body_.clear();
    done_.store(true, std::memory_order_release);
}

}  // namespace Platform
