#pragma once
// A small HTTP server on the loopback address for bundles: the runner serves the built-in bundles with it,
// and the tests make it fail on purpose. Each path answers with its stored body, or with the fault set
// for it: not found, a server error, a slow trickle, no answer at all, a body cut short of its announced
// length, a length that announces half the body, a connection dropped in the middle of a chunked body, or a
// body with one byte flipped. Paths can also redirect.
//
// Listens on 127.0.0.1 at a free port from construction until destruction, on threads of its own; every
// member is safe from any thread.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace Platform {

class BundleServer {
public:
    enum class Fault {
        None,
        NotFound,
        // 32 bytes every 200 ms, so that a client with a low-speed limit above that gives up.
        Slow,
        // Announces the whole length, sends half of it, then closes the connection.
        Truncated,
        // Chunked body without a length; the connection drops after half of it.
        Disconnect,
        // The whole body with one byte in its middle flipped.
        Corrupt,
        // Accepts the request and never answers (until the server stops, or a minute has passed).
        NeverAnswer,
        // Announces half the length and sends that half as a complete answer.
        ShortLength,
        // 500 Internal Server Error.
        ServerError,
    };

    BundleServer();
    ~BundleServer();
    BundleServer(const BundleServer&) = delete;
    BundleServer& operator=(const BundleServer&) = delete;

    // False when no port could be bound (the reason is in error()).
    bool running() const { return port_ > 0; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>"; paths start with '/'.
    std::string origin() const;

    // Serves `body` at `path` ("/Orvanta/AssetBundles/Android/common.ab").
    void put(const std::string& path, std::vector<std::byte> body);
    // Serves every regular file of `folder` (not its sub-folders) at `prefix` + its file name; false when the
    // folder cannot be read.
    bool putFolder(const std::string& prefix, const std::filesystem::path& folder);
    void remove(const std::string& path);
    // Answers `path` with a 302 to `location` (a full URL or a path of this server).
    void redirect(const std::string& path, const std::string& location);
    void setFault(const std::string& path, Fault fault);
    void clearFaults();

    // GET requests that reached `path` (whatever the answer), and in all.
    std::size_t requestCount(const std::string& path) const;
    std::size_t requestCount() const;

private:
    struct Resource {
        std::shared_ptr<const std::vector<std::byte>> body;
        std::string location;
    };

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::string error_;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    std::map<std::string, Resource> resources_;
    std::map<std::string, Fault> faults_;
    std::map<std::string, std::size_t> requests_;
    std::size_t totalRequests_ = 0;
};

}  // namespace Platform
