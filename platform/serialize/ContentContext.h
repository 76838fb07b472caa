#pragma once
// What content being read or written may refer to beyond its own file.

namespace Platform {

class AssetResolver;
class ContentLibrary;

struct ContentContext {
    // Resolves {"file": ...} references and knows where loaded objects came from; null: none allowed.
    ContentLibrary* library = nullptr;
    // Resolves {"asset": ...} references of asset bundles; null: none allowed.
    AssetResolver* assets = nullptr;
};

}  // namespace Platform
