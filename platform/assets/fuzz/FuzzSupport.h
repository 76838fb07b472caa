#pragma once
// What the bundle fuzz targets share: small limits (so every accepted size is cheap to allocate and the
// fuzzer spends its time parsing), the bundle tests' asset types (among them Gauge, a data asset with an
// owning reference, so fuzzed content can build chains and cycles), one shader every fuzzed material may
// name, and a bundle set that uses them.

#include <memory>
#include <string>

#include "platform/assets/AssetBundleSet.h"
#include "platform/core/Log.h"
#include "platform/render/Shader.h"
#include "platform/serialize/CoreRegistration.h"
#include "platform/serialize/FieldVisitor.h"
#include "platform/serialize/TypeRegistry.h"
#include "tests/loader/BundleTestSupport.h"

namespace FuzzSupport {

inline Platform::BundleLimits fuzzLimits() {
    // Small enough that every accepted size is cheap to allocate, so the fuzzer spends its time on parsing.
    Platform::BundleLimits limits;
    limits.maxArchiveBytes = 1 << 20;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    limits.maxManifestBytes = 64 << 10;
    limits.maxEntries = 64;
    limits.maxAssets = 64;
    limits.maxMeshVertices = 1 << 14;
    limits.maxMeshIndices = 1 << 16;
    limits.maxTexturePixels = 1 << 16;
    return limits;
}

// One shader that every material entry may name, so that fuzzed materials get past the lookup.
inline std::shared_ptr<Platform::Shader> fuzzShader() {
    static const auto shader = [] {
        std::string error;
        return Platform::Shader::parse(R"({ "name": "Fuzz", "properties": [ { "name": "_Color", "type": "Color", "default": [1, 1, 1, 1] } ],
  "passes": [ { "name": "P", "vertex": "v", "fragment": "f" } ] }
@@ v
in vec3 a_position;
void main() { gl_Position = vec4(a_position, 1.0); }
@@ f
precision highp float;
out vec4 c;
void main() { c = vec4(1.0); }
)",
                                       "fuzz.shader", error);
    }();
    return shader;
}


inline void initialize() {
    Platform::Log::setConsoleOutput(false);
    Platform::registerCoreTypes();
    BundleTest::registerTypes();
}

inline std::unique_ptr<Platform::AssetBundleSet> makeSet() {
    auto set = std::make_unique<Platform::AssetBundleSet>(fuzzLimits());
    set->setShaderLookup([](std::string_view name, std::string& error) -> std::shared_ptr<Platform::Shader> {
        if (name == "Fuzz") return fuzzShader();
        error = "no such shader";
        return nullptr;
    });
    return set;
}

}  // namespace FuzzSupport
