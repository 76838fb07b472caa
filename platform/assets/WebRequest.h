#pragma once
// One download with libcurl on a worker thread of its own. Protocols: http, https and file; redirects are
// followed only to http or https, at most maxRedirects times. A slow server is cut off by a connect
// time-out, a low-speed limit (a server that drips a few bytes a second) and a total deadline generous
// enough for the largest bundle on a slow line. The body is
// limited to maxBytes, enforced while it arrives (a server that sends no length is stopped too), and an
// HTTP status outside 200..299 is a failure. The body goes to memory or, with setDestination, to a file.
//
// send() and abort() are called from the owning thread (the main thread); isDone, progress and the
// result are read there too, once per frame. The result is complete and stable once isDone() is true.
// Destroying a running request aborts it and waits for the worker.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

struct WebRequestOptions {
    std::uint64_t maxBytes = std::uint64_t{512} << 20;
    long connectTimeoutSeconds = 10;
    // A transfer slower than this many bytes per second for lowSpeedSeconds fails.
    long lowSpeedBytesPerSecond = 1024;
    long lowSpeedSeconds = 20;
    // The whole transfer, connection included; 0 for none.
    long totalTimeoutSeconds = 600;
    long maxRedirects = 5;
};

class WebRequest {
public:
    explicit WebRequest(std::string url, WebRequestOptions options = {});
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    // Before send: write the body to this file (created or truncated) instead of memory.
    void setDestination(std::filesystem::path file) { destination_ = std::move(file); }

    // Starts the transfer; a second call does nothing.
    void send();
    // Stops the transfer; it ends as failed with "aborted". Does not wait.
    void abort();

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // 0..1 by bytes received against the announced length (0 while no length is known); 1 once done.
    float progress() const;

    // Valid once done.
    bool succeeded() const { return isDone() && succeeded_; }
    const std::string& error() const { return error_; }
    long status() const { return status_; }
    std::uint64_t bytesReceived() const { return received_.load(std::memory_order_relaxed); }
    // The body received into memory (empty with a destination file).
    std::vector<std::byte> takeBody();

private:
    void run();
    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* self);
    static int onProgress(void* self, std::int64_t total, std::int64_t now, std::int64_t, std::int64_t);

    std::string url_;
    WebRequestOptions options_;
    std::optional<std::filesystem::path> destination_;
    std::thread worker_;
    // Made by send() before the worker starts; abort() wakes it from the owner's thread.
    void* multi_ = nullptr;  // CURLM
    bool sent_ = false;

    // Written by the worker, read by the owner.
    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> expected_{0};
    // Written by the worker before done_ is set, read by the owner after it.
    bool succeeded_ = false;
    bool tooLarge_ = false;
    bool writeFailed_ = false;
    int writeErrno_ = 0;
    std::string error_;
    long status_ = 0;
    std::vector<std::byte> body_;
    std::FILE* file_ = nullptr;
};

}  // namespace Platform
