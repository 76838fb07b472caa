#pragma once
// How pack-car turns a glTF material into a car material by the glTF rules, without a descriptor: BLEND
// and transmissive materials become the glass, clear-coated ones the paint, every other the standard
// metallic-roughness shader with all its texture slots. What a shader cannot show is named in the report.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/bundle-tool/GltfModel.h"

namespace BundleTool {

constexpr const char* kStandardShader = "Showroom/Car/Standard";
constexpr const char* kPaintShader = "Showroom/Car/Paint";
constexpr const char* kGlassShader = "Showroom/Car/Glass";

// The asset name for image `image` packed as colour (sRGB) or as linear data, or "" with `why` when the
// image cannot be packed.
using TextureAssetFor = std::function<std::string(int image, bool linear, std::string& why)>;

// The material entry (shader, colors, floats, vectors, textures, keywords) of `m`; each line of `report`
// says what became of it and of its textures.
nlohmann::json mappedMaterial(const ModelMaterial& m, const TextureAssetFor& textureAsset, std::vector<std::string>& report);

}  // namespace BundleTool
