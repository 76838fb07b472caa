#pragma once
// pack-lighting: a lighting set from an equirectangular Radiance HDR image (or six cube faces, or without
// either the neutral studio) becomes a
// lighting bundle: the environment as a cube strip (Cubemap asset) and one HdrAsset with its SH
// coefficients and VersionAsset. The SH are the environment's diffuse light (order 2), packed into the
// shader vectors of an SH layout (docs/LIGHTING.md; by default SH9_V, the pipeline asset's default).

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/gfx/Image.h"
#include "showroom/xrp/SHType.h"

namespace BundleTool {

// Six square faces +X, -X, +Y, -Y, +Z, -Z in the device's cube convention, RGBA32F, bottom row first.
using CubeFaces = std::array<Platform::Gfx::Image, 6>;

// Samples an equirectangular image (u = 0.5 + atan2(x, z) / 2π across, the top row looking up) into faces
// `size` texels wide.
CubeFaces cubeFromEquirect(const Platform::Gfx::Image& equirect, int size);
// A neutral studio as an equirectangular image: grey walls, a darker grey floor, an overhead soft box,
// two side strips and a front fill; white light, so that paints read as their colour.
Platform::Gfx::Image studioEquirect(int width, int height);
std::vector<glm::vec4> shFromCube(const CubeFaces& faces, XRP::SHType layout);
// The faces side by side as a Radiance HDR file.
std::vector<std::byte> cubeStripHdr(const CubeFaces& faces);

struct LightingInput {
    std::string name;
    std::string version;
    // An equirectangular image, or six face images (+X, -X, +Y, -Y, +Z, -Z), or neither: the studio.
    std::filesystem::path equirect;
    std::vector<std::filesystem::path> faces;
    int size = 64;
    XRP::SHType shLayout = XRP::SHType::SH9_V;
};
bool packLighting(const LightingInput& input, const std::filesystem::path& out, std::string& error);

// A common bundle: its VersionAsset.
bool packCommon(const std::string& version, const std::filesystem::path& out, std::string& error);

}  // namespace BundleTool
