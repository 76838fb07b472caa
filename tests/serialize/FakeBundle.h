/*
 * Keeps shared assets in a map keyed by bundle name and asset name, filled through add() and
 * searched both ways: findAsset() goes from the names to the object, assetName() from the object
 * back to its names.
 */
#pragma once
// Stands in for a loaded asset bundle: named assets per bundle name ("" is the content's own bundle).

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/serialize/AssetResolver.h"

namespace TestSupport {

class FakeBundle final : public Platform::AssetResolver {
public:
    void add(const std::string& bundle, const std::string& name, std::shared_ptr<Platform::Object> asset) {
        assets_[{bundle, name}] = std::move(asset);
    }

    // A miss returns null and sets the error text; a hit leaves the error as it was.
    std::shared_ptr<Platform::Object> findAsset(std::string_view bundle, std::string_view name, std::string& error) override {
        auto it = assets_.find({std::string(bundle), std::string(name)});
        if (it == assets_.end()) {
            error = "no such asset";
            return nullptr;
        }
        return it->second;
    }

    // Compares addresses, so an equal copy is not found. If one asset has two names, the first in
    // key order wins.
    bool assetName(const Platform::Object& object, std::string& bundle, std::string& name) const override {
        for (const auto& [key, asset] : assets_) {
            if (asset.get() != &object) continue;
            bundle = key.first;
            name = key.second;
            return true;
        }
        return false;
    }

private:
    std::map<std::pair<std::string, std::string>, std::shared_ptr<Platform::Object>> assets_;
};

}  // namespace TestSupport
