#pragma once
// Finds the assets of asset bundles by name, for content that refers to them with
// {"asset": "Body"} (the bundle the content came from) or {"asset": "Body", "bundle": "common"}.
// The bundle loader implements it; content read from the content folder usually has none.
// Called on the thread that reads or writes the content.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace Platform {

class AssetResolver {
public:
    virtual ~AssetResolver() = default;

    // The asset `name` of `bundle` (empty: the bundle of the content being read), or nullptr with
    // `error` saying why. The bundle keeps the asset alive as long as it is loaded.
    virtual std::shared_ptr<Object> findAsset(std::string_view bundle, std::string_view name, std::string& error) = 0;

    // For saving: the bundle (empty for the content's own) and name under which `object` is known;
    // false when it is no bundle's asset.
    virtual bool assetName(const Object& object, std::string& bundle, std::string& name) const = 0;
};

}  // namespace Platform
