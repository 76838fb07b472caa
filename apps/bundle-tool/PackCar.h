#pragma once
// pack-car: a glTF 2.0 model plus a car descriptor (docs/CONTENT.md, "Car descriptor") becomes a car bundle:
// the car prefab whose root carries the CarController with every role the descriptor names, the model's
// meshes and its materials mapped onto the car shaders (MaterialMapping.h; the descriptor may change them
// and bind texture files), a ground shadow, the paint and interior looks, the car and controller presets
// and one VersionAsset.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/bundle-tool/GltfModel.h"
#include "platform/assets/BundleWriter.h"

namespace BundleTool {

// Builds the bundle from a model already read; texture files the descriptor's materials bind are read from
// `descriptorFolder` (and only from inside it). False with `error` naming the descriptor key at fault.
// Each line of `report` (when given) says what became of a material, a texture or a part of the model.
bool buildCarBundle(const Model& model, const nlohmann::json& descriptor, const std::filesystem::path& descriptorFolder,
                    Platform::BundleWriter& writer, std::string& error, std::vector<std::string>* report = nullptr);
// Reads both files and writes the bundle to `out`; a non-empty `version` replaces the descriptor's.
bool packCar(const std::filesystem::path& modelFile, const std::filesystem::path& descriptorFile, const std::filesystem::path& out,
             std::string& error, const std::string& version = {}, std::vector<std::string>* report = nullptr);

// "2024-3-7-2" or [2024, 3, 7, 2] as a VersionAsset content file; false when it is neither.
bool versionJson(const nlohmann::json& version, std::string& json, std::string& error);

}  // namespace BundleTool
