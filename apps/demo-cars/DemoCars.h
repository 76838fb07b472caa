#pragma once
// Our own demo cars, modelled as cars: a body lofted from cross-sections with its doors, windows and boot
// lid cut from it (Body.h), wheels with tyres, rims and brakes, lamps behind lenses, plates, a cabin,
// charger flaps, extras, each with glTF PBR materials; written as glTF 2.0 (one file, its buffer embedded
// as a data: URI) with the descriptor bundle-tool packs it by, and a procedural sky (an equirectangular
// Radiance HDR) for each car's lighting set.

#include <filesystem>
#include <string>
#include <vector>

namespace DemoCars {

struct DemoCar {
    std::string name;
    // Wheel designs, paints and extras differ per car.
    bool chargerLeft = false;
    bool bothCarTypes = false;
    float length = 4.6f;
    float height = 1.4f;
};

const std::vector<DemoCar>& demoCars();

// Writes <name>.gltf, <name>.json and sky_<name in lower case>.hdr for every demo car into `folder`. A
// non-empty `plateAtlas` (a file name inside `folder`, put there by the caller) is bound as the plate
// material's glyph atlas.
bool writeDemoCars(const std::filesystem::path& folder, std::string& error, const std::string& plateAtlas = {});

}  // namespace DemoCars
