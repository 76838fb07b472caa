#pragma once
// A folder of bundles laid out like the built-in ones, for one small car: "common.ab", "<car>.ab" with a
// unit cube drawn in one unlit colour under a car component that carries the version record, and
// "hdr_<car>.ab" with SH coefficients. Test cars are VersionedTestCar components.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/BundleWriter.h"
#include "platform/assets/MeshFile.h"
#include "platform/render/Primitives.h"
#include "platform/serialize/FieldVisitor.h"
#include "platform/serialize/TypeRegistry.h"
#include "tests/loader/VersionedTestCar.h"

namespace AppsTest {

inline void registerTestCar() { TestSupport::registerVersionedTestCar(); }

inline const std::string versionJson = R"({"objects": [{"type": "VersionAsset", "fields": {"year": 2025, "month": 6, "day": 1, "version": 3}}]})";

inline void writeBundle(const Platform::BundleWriter& writer, const std::filesystem::path& path) {
    std::string error;
    ASSERT_TRUE(writer.write(path, error)) << error;
}

// The car's paint: linear RGB of the unlit cube.
inline constexpr float paint[3] = {0.9f, 0.1f, 0.05f};

// Writes common.ab, <lower name>.ab and hdr_<lower name>.ab into `folder`.
inline void writeCarBundles(const std::filesystem::path& folder, const std::string& name, const std::string& lowerName) {
    std::filesystem::create_directories(folder);
    Platform::BundleWriter common("Common");
    common.addAsset("CommonVersion", "VersionAsset", "version.json", versionJson);
    writeBundle(common, folder / "common.ab");

    Platform::BundleWriter car(name);
    car.addAsset("CarVersion", "VersionAsset", "version.json", versionJson);
    car.addAsset("Body", "Mesh", "meshes/body.mesh", Platform::encodeMesh(*Platform::Primitives::cube()));
    car.addAsset("Paint", "Material", "materials/paint.json",
                 R"({"shader": "Showroom/Unlit", "colors": {"_Color": [)" + std::to_string(paint[0]) + ", " + std::to_string(paint[1]) +
                     ", " + std::to_string(paint[2]) + ", 1]}}");
    car.addAsset(name, "Prefab", "car.json",
                 R"({"root": {"name": ")" + name + R"(", "components": [{"type": "VersionedTestCar", "fields": {"versionAsset": {"asset": "CarVersion"}}}],
                    "children": [{"name": "Body", "components": [{"type": "MeshRenderer", "fields": {"mesh": {"asset": "Body"}, "sharedMaterials": [{"asset": "Paint"}]}}]}]}})");
    writeBundle(car, folder / (lowerName + ".ab"));

    Platform::BundleWriter hdr("HDR_" + name);
    hdr.addAsset("Lighting", "HdrAsset", "lighting.json",
                 R"({"objects": [{"id": 1, "type": "HdrAsset", "fields": {"SH": [[0.3, 0.3, 0.3, 0]], "versionAsset": {"id": 2}}},
                                 {"id": 2, "type": "VersionAsset", "fields": {"year": 2025, "month": 6, "day": 1, "version": 3}}]})");
    writeBundle(hdr, folder / ("hdr_" + lowerName + ".ab"));
}

}  // namespace AppsTest
