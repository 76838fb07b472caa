#pragma once
// The JSON layout of a material entry in a bundle:
//   {"shader": "Showroom/Lit", "renderQueue": 2000, "keywords": ["EMISSION"],
//    "floats": {"_Metallic": 0.5}, "ints": {"Highlight": 0}, "colors": {"_Color": [1, 0, 0, 1]},
//    "vectors": {"_Scale": [1, 1, 1, 0]}, "textures": {"_MainTex": "BodyTexture"}}
// Bundles carry no shader code: the shader is named and found among the module's own shaders through the
// bundle set's shader lookup. Texture values name Texture2D or Cubemap assets of the same bundle. Every
// name, count and number is checked (finite, names within BundleLimits::maxNameBytes, at most
// kMaxMaterialValues values). Any thread, given a thread-safe lookup and texture source.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/BundleLimits.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace Platform {

inline constexpr std::size_t kMaxMaterialValues = 256;

// The module's shader of that name, or nullptr with `error`.
using ShaderLookup = std::function<std::shared_ptr<Shader>(std::string_view name, std::string& error)>;
// The texture asset of that name in the material's bundle, or nullptr with `error`.
using TextureSource = std::function<std::shared_ptr<Texture>(std::string_view asset, std::string& error)>;

std::shared_ptr<Material> decodeMaterial(const std::vector<std::byte>& data, const std::string& name, const BundleLimits& limits,
                                         const ShaderLookup& shaders, const TextureSource& textures, std::string& error);

// A lookup over the .shader files of a folder, read on first use and indexed by the names they declare.
ShaderLookup shaderFolderLookup(const std::filesystem::path& folder);

}  // namespace Platform
