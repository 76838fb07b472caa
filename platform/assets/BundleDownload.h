#pragma once
// A request for one bundle file at one version, through the download cache: when the cache holds that
// version it is served from there without any transfer; otherwise the file is downloaded on a worker
// thread into a temporary cache file that is renamed into place only when the transfer succeeded.
// Once done, open() checks a fresh download entry by entry (sizes and checksums) before it enters the
// cache, then turns the cached file into an open bundle. A cached copy that cannot be opened as a
// bundle, or whose entries fail their sizes or checksums, is removed from the cache, so that the next
// request downloads it again rather than failing on the same copy for ever.
//
// Owner thread only (the main thread), except for the worker it starts.

#include <memory>
#include <string>

#include "platform/assets/AssetBundleSet.h"
#include "platform/assets/BundleCache.h"
#include "platform/assets/WebRequest.h"
#include "platform/core/Hash128.h"

namespace Platform {

class BundleDownload {
public:
    // `cache` must outlive the request.
    BundleDownload(std::string url, std::string fileName, const Hash128& version, const BundleCache& cache,
                   WebRequestOptions options = {});
    ~BundleDownload();
    BundleDownload(const BundleDownload&) = delete;
    BundleDownload& operator=(const BundleDownload&) = delete;

    const std::string& url() const { return url_; }
    const std::string& fileName() const { return fileName_; }
    const Hash128& version() const { return version_; }

    void send();
    void abort();
    bool isDone() const;
    float progress() const;
    // Whether the version came from the cache without a transfer.
    bool fromCache() const { return fromCache_; }

    // Once done: the bundle opened in `set`, or nullptr with `error` (the transfer's, or why the file is
    // no bundle, in which case it has been evicted from the cache).
    AssetBundle* open(AssetBundleSet& set, std::string& error);

private:
    std::string url_;
    std::string fileName_;
    Hash128 version_;
    const BundleCache& cache_;
    WebRequestOptions options_;
    std::unique_ptr<WebRequest> request_;
    std::filesystem::path temporary_;
    std::string error_;
    bool sent_ = false;
    bool fromCache_ = false;
    bool failedEarly_ = false;
};

}  // namespace Platform
