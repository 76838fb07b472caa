// Feeds arbitrary bytes to the bundle reader: open the archive, read the manifest, then read every asset
// it lists (meshes, textures, cube strips, prefabs and data with references). Any crash, leak or
// unbounded allocation is a fault; refusals with a message are the expected outcome.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/AssetBundleSet.h"
#include "platform/core/Log.h"
#include "platform/render/Shader.h"
#include "platform/serialize/CoreRegistration.h"
#include "platform/serialize/FieldVisitor.h"
#include "platform/serialize/TypeRegistry.h"

namespace {

// A data asset with an owning reference, so that fuzzed content can build chains and cycles.
class Gauge final : public Platform::Object {
public:
    std::string typeName() const override { return "Gauge"; }
    void fields(Platform::FieldVisitor& v) override {
        field(v, "value", value);
        field(v, "next", next);
    }
    int value = 0;
    std::shared_ptr<Platform::Object> next;
};

Platform::BundleLimits fuzzLimits() {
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
std::shared_ptr<Platform::Shader> fuzzShader() {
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Platform::Log::setConsoleOutput(false);
    Platform::registerCoreTypes();
    Platform::TypeRegistry::add<Gauge>("Gauge");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    Platform::AssetBundleSet set(fuzzLimits());
    set.setShaderLookup([](std::string_view name, std::string& error) -> std::shared_ptr<Platform::Shader> {
        if (name == "Fuzz") return fuzzShader();
        error = "no such shader";
        return nullptr;
    });
    std::string error;
    Platform::AssetBundle* bundle = set.openMemory(std::vector<std::byte>(bytes, bytes + size), "fuzz.ab", error);
    if (!bundle) return 0;
    for (std::size_t i = 0; i < bundle->manifest().size(); ++i) bundle->loadAssetAt(i, error);
    bundle->loadAllAssets<Platform::Object>(error);
    bundle->unload(false);
    set.unloadUnusedAssets();
    return 0;
}
