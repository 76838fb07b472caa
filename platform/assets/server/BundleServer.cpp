/*
 * Answers every GET through one catch-all handler that looks up the path in two maps, one of
 * resources and one of faults. Control calls change those maps under a mutex while the server
 * runs, and a request copies what it needs under the same mutex before answering without it.
 * Bodies are shared and immutable, so replacing or removing one does not disturb an answer in
 * progress. The stopping flag cuts deliberate delays short, so that destruction can join the
 * listening thread.
 */
#include "platform/assets/server/BundleServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>
#include <thread>

namespace Platform {

namespace {

constexpr const char* kType = "application/octet-stream";

// Sleeps in short steps so that a stopping server is not held up by a slow answer.
bool pause(const std::atomic<bool>& stopping, std::chrono::milliseconds total) {
    const auto end = std::chrono::steady_clock::now() + total;
    while (std::chrono::steady_clock::now() < end) {
        if (stopping.load()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Checked once more, since a stop may arrive during the last sleep. False always means the
    // server is stopping.
    return !stopping.load();
}

}  // namespace

BundleServer::BundleServer() : server_(std::make_unique<httplib::Server>()) {
    server_->Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        Resource resource;
        Fault fault = Fault::None;
        {
            // The lock covers only the lookup. Holding it through a slow answer would block other
            // requests and the control calls.
            std::lock_guard lock(mutex_);
            // Counted before the outcome is chosen, so unknown paths, redirects and faults count
            // too.
            ++requests_[request.path];
            ++totalRequests_;
            if (auto it = resources_.find(request.path); it != resources_.end()) resource = it->second;
            if (auto it = faults_.find(request.path); it != faults_.end()) fault = it->second;
        }
        // A redirect wins over every fault except NotFound, so the other faults have no effect on
        // a redirecting path.
        if (!resource.location.empty() && fault != Fault::NotFound) {
            response.set_redirect(resource.location.front() == '/' ? origin() + resource.location : resource.location);
            return;
        }
        if (fault == Fault::ServerError) {
            response.status = 500;
            response.set_content("server error", "text/plain");
            return;
        }
        if (fault == Fault::NeverAnswer) {
            // The result is not needed: the answer is 503 whether the minute passed or the server
            // is stopping.
            pause(stopping_, std::chrono::seconds(60));
            response.status = 503;
            return;
        }
        // The body is null for a path that was never stored or has been removed.
        if (!resource.body || fault == Fault::NotFound) {
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
        // The content providers below run after this handler has returned. They capture this
        // pointer to keep the bytes alive, because `bytes` points into the same vector.
        auto body = resource.body;
        const std::size_t size = body->size();
        const auto* bytes = reinterpret_cast<const char*>(body->data());
        switch (fault) {
            // The three faults listed with None have already returned above; naming them keeps the
            // switch complete.
            case Fault::None:
            case Fault::NotFound:
            case Fault::NeverAnswer:
            case Fault::ServerError:
                response.set_content(bytes, size, kType);
                return;
            case Fault::Corrupt: {
                std::string copy(bytes, size);
                // A body of 9 bytes has the one at index 4 changed. The XOR with a nonzero value
                // guarantees a different byte, and an empty body stays empty.
                if (!copy.empty()) copy[copy.size() / 2] = static_cast<char>(copy[copy.size() / 2] ^ 0x5a);
                response.set_content(std::move(copy), kType);
                return;
            }
            case Fault::Slow:
                response.set_content_provider(size, kType, [this, body, bytes, size](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (!pause(stopping_, std::chrono::milliseconds(200))) return false;
                    // The last piece may be shorter: a body of 70 bytes goes out as 32, 32 and 6,
                    // with a pause before each.
                    const std::size_t piece = std::min<std::size_t>(32, size - offset);
                    return sink.write(bytes + offset, piece);
                });
                return;
            case Fault::Truncated:
                response.set_content_provider(size, kType, [body, bytes, size](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // For 101 bytes the first call writes 50; the next one starts at offset 50 and
                    // returns false, which ends the connection short of the announced 101.
                    if (offset >= size / 2) return false;
                    return sink.write(bytes + offset, size / 2 - offset);
                });
                return;
            case Fault::ShortLength:
                response.set_content(bytes, size / 2, kType);
                return;
            case Fault::Disconnect:
                response.set_chunked_content_provider(kType, [body, bytes, size](std::size_t offset, httplib::DataSink& sink) {
                    // Returning false without finishing the sink leaves out the closing chunk, so
                    // the client can tell that the body is incomplete.
                    if (offset >= size / 2) return false;
                    return sink.write(bytes + offset, size / 2 - offset);
                });
                return;
        }
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        // Zero is what running() tests for. No thread is started in this case, and the destructor
        // skips the join.
        port_ = 0;
        error_ = "cannot bind a loopback port";
        return;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop() before the listen loop runs is lost and the destructor would wait forever: the server is
    // handed out only once it listens.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

BundleServer::~BundleServer() {
    // Set before stop(), so that handlers waiting in pause() give up within about one 10 ms step
    // instead of holding up the join.
    stopping_.store(true);
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string BundleServer::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

void BundleServer::put(const std::string& path, std::vector<std::byte> body) {
    std::lock_guard lock(mutex_);
    // Replaces the whole resource, so a redirect stored at this path is dropped. A fault set for
    // it stays in force.
    resources_[path] = Resource{std::make_shared<const std::vector<std::byte>>(std::move(body)), {}};
}

bool BundleServer::putFolder(const std::string& prefix, const std::filesystem::path& folder) {
    std::error_code ec;
    // The error_code overloads report failures through `ec` instead of throwing; a failed open or
    // step ends the loop and makes the result false.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::vector<char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that could not be opened has its fail bit set without end-of-file. Files stored
        // before it remain served.
        if (!in.good() && !in.eof()) return false;
        std::vector<std::byte> body(data.size());
        std::transform(data.begin(), data.end(), body.begin(), [](char c) { return static_cast<std::byte>(c); });
        // put() takes the mutex itself, so it must not be held here; requests are also answered
        // between files.
        put(prefix + it->path().filename().string(), std::move(body));
    }
    return !ec;
}

void BundleServer::remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    // The path answers 404 afterwards, but its fault and its request count are kept.
    resources_.erase(path);
}

void BundleServer::redirect(const std::string& path, const std::string& location) {
    std::lock_guard lock(mutex_);
    // Replaces a stored body, just as put() replaces a redirect.
    resources_[path] = Resource{nullptr, location};
}

void BundleServer::setFault(const std::string& path, Fault fault) {
    std::lock_guard lock(mutex_);
    faults_[path] = fault;
}

void BundleServer::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::size_t BundleServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Uses find because operator[] would insert an entry and is not available in a const member.
    auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
}

std::size_t BundleServer::requestCount() const {
    std::lock_guard lock(mutex_);
    // A redirect followed within this server adds two, one for each path.
    return totalRequests_;
}

}  // namespace Platform
