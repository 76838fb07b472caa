/*
 * Settles one request in send() as a cache hit, an early failure or a running transfer, and
 * fromCache_, failedEarly_ and request_ record which. The other methods branch on those three, so
 * nothing is done until send() has run. open() then takes the matching path: an early failure is
 * reported, a transfer is verified and committed, a cache hit is verified in place, and the last
 * two end in the same set.openFile(). While temporary_ is non-empty, the destructor still has a
 * temporary file to discard.
 */
#include "platform/assets/BundleDownload.h"

#include "platform/assets/BundleArchive.h"

namespace Platform {

BundleDownload::BundleDownload(std::string url, std::string fileName, const Hash128& version, const BundleCache& cache,
                               WebRequestOptions options)
    : url_(std::move(url)), fileName_(std::move(fileName)), version_(version), cache_(cache), options_(options) {}

BundleDownload::~BundleDownload() {
    // Waits for the worker, then drops what it left unfinished.
    request_.reset();
    if (!temporary_.empty()) cache_.discardWrite(temporary_);
}

void BundleDownload::send() {
    if (sent_) return;
    sent_ = true;
    if (cache_.contains(fileName_, version_)) {
        fromCache_ = true;
        return;
    }
    auto temporary = cache_.beginWrite(fileName_, error_);
    if (!temporary) {
        failedEarly_ = true;
        return;
    }
    // Kept in the member before the transfer starts, so the destructor can discard the file even
    // if open() is never called.
    temporary_ = *temporary;
    request_ = std::make_unique<WebRequest>(url_, options_);
    request_->setDestination(temporary_);
    request_->send();
}

void BundleDownload::abort() {
    if (request_) request_->abort();
}

bool BundleDownload::isDone() const { return sent_ && (fromCache_ || failedEarly_ || (request_ && request_->isDone())); }

// An early failure reports 1 just like a cache hit: the value says how far the request is, and
// only open() tells whether it worked.
float BundleDownload::progress() const {
    if (!sent_) return 0.0f;
    if (fromCache_ || failedEarly_) return 1.0f;
    return request_ ? request_->progress() : 0.0f;
}

AssetBundle* BundleDownload::open(AssetBundleSet& set, std::string& error) {
    if (!isDone()) {
        error = url_ + ": not done";
        return nullptr;
    }
    if (failedEarly_) {
        error = error_;
        return nullptr;
    }
    if (request_) {
        if (!request_->succeeded()) {
            error = url_ + ": " + request_->error();
            cache_.discardWrite(temporary_);
            temporary_.clear();
            return nullptr;
        }
        // Only an intact archive enters the cache: a body that was cut short or garbled in transit is
        // dropped here rather than served from the cache on every later request.
        std::string verifyError;
        auto archive = BundleArchive::openFile(temporary_, set.limits(), verifyError, fileName_);
        if (!archive || !archive->verify(verifyError)) {
            // The archive is let go before its file is deleted, because some platforms, Windows
            // among them, refuse to remove a file that is still open. The same holds before the
            // rename below.
            archive.reset();
            error = url_ + ": " + verifyError;
            cache_.discardWrite(temporary_);
            temporary_.clear();
            return nullptr;
        }
        archive.reset();
        if (!cache_.commitWrite(temporary_, fileName_, version_, error)) {
            temporary_.clear();
            return nullptr;
        }
        temporary_.clear();
        request_.reset();
    }
    const auto path = cache_.pathFor(fileName_, version_);
    // A fresh download skips this check, since it passed the same verify() just before it was
    // committed.
    if (fromCache_ && path) {
        // A cached copy damaged on the disk since (cut short, a flipped bit) is dropped rather than served.
        std::string verifyError;
        auto archive = BundleArchive::openFile(*path, set.limits(), verifyError, fileName_);
        if (!archive || !archive->verify(verifyError)) {
            archive.reset();
            std::string removeError;
            cache_.removeVersion(fileName_, version_, removeError);
            error = url_ + ": the cached copy is damaged: " + verifyError + (removeError.empty() ? "" : " (" + removeError + ")");
            return nullptr;
        }
    }
    AssetBundle* bundle = path ? set.openFile(*path, error, fileName_) : nullptr;
    if (!bundle) {
        std::string removeError;
        // removeError is separate from error so that a failed removal cannot overwrite the reason
        // the bundle did not open; both end up in the message.
        cache_.removeVersion(fileName_, version_, removeError);
        error = url_ + ": " + error + (removeError.empty() ? "" : " (" + removeError + ")");
    }
    return bundle;
}

}  // namespace Platform
