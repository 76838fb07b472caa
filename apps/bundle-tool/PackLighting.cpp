/*
 * Builds lighting bundles: an environment becomes six float cube faces, and those faces feed both
 * the SH coefficients and the HDR strip, so diffuse light and reflections come from one source.
 * packLighting picks the source (equirect, six files or the generated studio), brings it to
 * CubeFaces, then writes an HdrAsset that refers to the strip by asset name and to its version by
 * object id. The direction formulas of studioEquirect and cubeFromEquirect are inverses and must
 * change together. Images are held bottom row first until the strip is written. packCommon shares
 * just the version handling and writes a bundle with a single asset.
 */
#include "apps/bundle-tool/PackLighting.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstring>

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "apps/bundle-tool/PackCar.h"
#include "platform/assets/BundleWriter.h"
#include "showroom/xrp/CubeFaceDirection.h"
#include "showroom/xrp/SH9.h"

namespace BundleTool {

using Platform::Gfx::Image;
using Json = nlohmann::json;

namespace {

glm::vec4 texel(const Image& image, int x, int y) { return image.pixel(x, y); }

// Texel centres lie at half positions, hence the 0.5 shift. With a width of 4, u = 0 gives fx =
// -0.5, so x0 = -1 and ax = 0.5: an even mix of columns 3 and 0 across the seam.
glm::vec4 bilinear(const Image& image, float u, float v) {
    // v = 0 at the bottom row (Image rows are bottom first); u wraps around.
    const float fx = u * image.width - 0.5f, fy = v * image.height - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float ax = fx - x0, ay = fy - y0;
    auto at = [&](int x, int y) {
        // % keeps the sign in C++, so -1 % 4 is -1; adding the width and reducing again gives
        // column 3.
        x = ((x % image.width) + image.width) % image.width;
        // Rows do not wrap: past a pole the edge row repeats.
        y = std::clamp(y, 0, image.height - 1);
        return texel(image, x, y);
    };
    return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), ax), glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), ax), ay);
}

Image toFloat(const Image& image) {
    if (image.format == Platform::Gfx::Format::RGBA32F) return image;
    Image out = Image::make(image.width, image.height, Platform::Gfx::Format::RGBA32F);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) out.setPixel(x, y, image.pixel(x, y));
    return out;
}

}  // namespace

Image studioEquirect(int width, int height) {
    Image out = Image::make(width, height, Platform::Gfx::Format::RGBA32F);
    // A soft box: radiance `power` inside the cone of half angle `size` about `centre`, fading over `soft`.
    const auto box = [](const glm::vec3& d, glm::vec3 centre, float size, float soft, float power) {
        // Rounding can push the dot product of two unit vectors just past 1, where acos returns
        // NaN.
        const float angle = std::acos(std::clamp(glm::dot(d, glm::normalize(centre)), -1.0f, 1.0f));
        // For the overhead panel (size 0.45, soft 0.25, power 3) radiance is 3 up to 0.45 rad, 1.5
        // at 0.575 and 0 from 0.7 on.
        return power * (1.0f - std::clamp((angle - size) / soft, 0.0f, 1.0f));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Row 0 is the bottom (looking down), as the equirect sampler reads it.
            const float theta = glm::pi<float>() * (1.0f - (y + 0.5f) / height);
            // The middle column looks along +Z and phi grows towards +X, matching the atan2(x, z)
            // in cubeFromEquirect.
            const float phi = ((x + 0.5f) / width - 0.5f) * 2.0f * glm::pi<float>();
            const glm::vec3 d(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
            // Grey walls brightening towards the ceiling, a darker grey floor.
            float level = d.y >= 0.0f ? 0.32f + 0.18f * d.y : 0.16f + 0.06f * (1.0f + d.y);
            // The boxes add to the base level, so values pass 1: straight up it is 0.5 + 3 = 3.5.
            // This is why the image is float.
            level += box(d, {0.0f, 1.0f, 0.0f}, 0.45f, 0.25f, 3.0f);      // the overhead panel
            level += box(d, {1.0f, 0.45f, 0.2f}, 0.22f, 0.15f, 2.2f);     // a strip to the right
            level += box(d, {-1.0f, 0.45f, -0.2f}, 0.22f, 0.15f, 2.2f);   // and one to the left
            level += box(d, {0.3f, 0.25f, 1.0f}, 0.3f, 0.2f, 0.8f);       // a soft fill in front
            out.setPixel(x, y, {level, level, level, 1.0f});
        }
    return out;
}

CubeFaces cubeFromEquirect(const Image& equirect, int size) {
    // Converted once up front, so the filtering below reads float texels whatever the input
    // format.
    const Image source = toFloat(equirect);
    CubeFaces faces;
    for (int f = 0; f < 6; ++f) {
        faces[f] = Image::make(size, size, Platform::Gfx::Format::RGBA32F);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const glm::vec3 d = XRP::cubeTexelDirection(static_cast<Platform::CubemapFace>(f), x, y, size);
                const float u = 0.5f + std::atan2(d.x, d.z) / (2.0f * glm::pi<float>());
                // Straight up (d.y = 1) gives v = 1, the last row, which is the top of a
                // bottom-first image.
                const float v = 1.0f - std::acos(std::clamp(d.y, -1.0f, 1.0f)) / glm::pi<float>();
                glm::vec4 c = bilinear(source, u, v);
                c.a = 1.0f;
                faces[f].setPixel(x, y, c);
            }
    }
    return faces;
}

// Each texel is weighted by its solid angle, as texels near a face's corners cover less of the
// sphere than central ones. The width of the first face is used for all six, so they must be
// square and equal in size.
std::vector<glm::vec4> shFromCube(const CubeFaces& faces, XRP::SHType layout) {
    XRP::SH9 sh;
    const int size = faces[0].width;
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                sh.addSample(XRP::cubeTexelDirection(static_cast<Platform::CubemapFace>(f), x, y, size), glm::vec3(texel(faces[f], x, y)),
                             XRP::cubeTexelSolidAngle(x, y, size));
    return sh.pack(layout);
}

std::vector<std::byte> cubeStripHdr(const CubeFaces& faces) {
    const int size = faces[0].width;
    std::vector<float> rgb(static_cast<std::size_t>(6 * size) * size * 3);
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // With size 64, the bottom left texel of face 1 goes to row 63, column 64 of the
                // 384 wide strip, so its red is at (63 * 384 + 64) * 3 = 72768.
                const glm::vec4 c = texel(faces[f], x, y);
                // Files are written top row first.
                const std::size_t at = (static_cast<std::size_t>(size - 1 - y) * 6 * size + f * size + x) * 3;
                rgb[at] = c.r, rgb[at + 1] = c.g, rgb[at + 2] = c.b;
            }
    std::vector<std::byte> out;
    // stb hands the file over in pieces through the callback, so each piece is appended to `out`.
    stbi_write_hdr_to_func(
        [](void* context, void* data, int length) {
            auto& bytes = *static_cast<std::vector<std::byte>*>(context);
            const auto* p = static_cast<const std::byte*>(data);
            bytes.insert(bytes.end(), p, p + length);
        },
        &out, 6 * size, size, 3, rgb.data());
    return out;
}

bool packLighting(const LightingInput& input, const std::filesystem::path& out, std::string& error) {
    if (input.name.empty()) {
        error = "pack-lighting: a name is needed (\"HDR_\" + the car's name)";
        return false;
    }
    std::string version;
    if (!versionJson(Json(input.version), version, error)) return (error = "pack-lighting: version: " + error), false;
    CubeFaces faces;
    // An equirect wins over faces when both are given. `size` counts for the equirect and the
    // studio; face files keep their own width.
    if (!input.equirect.empty()) {
        if (input.size < 1 || input.size > 1024) return (error = "pack-lighting: size must be 1..1024"), false;
        Image image = Image::load(input.equirect, error);
        if (image.empty()) return false;
        faces = cubeFromEquirect(image, input.size);
    } else if (input.faces.size() == 6) {
        for (int f = 0; f < 6; ++f) {
            Image image = Image::load(input.faces[f], error);
            if (image.empty()) return false;
            // The first face sets the size for the rest; faces[0] is still unfilled when f is 0,
            // hence the f > 0 test.
            if (image.width != image.height || (f > 0 && image.width != faces[0].width)) {
                error = input.faces[f].string() + ": faces must be square and all of one size";
                return false;
            }
            faces[f] = toFloat(image);
        }
    } else if (input.faces.empty()) {
        // No sky given: the neutral studio.
        if (input.size < 1 || input.size > 1024) return (error = "pack-lighting: size must be 1..1024"), false;
        // Four faces span the horizon, so 4 * size columns give about one source texel per face
        // texel there: 256 x 128 for size 64.
        faces = cubeFromEquirect(studioEquirect(4 * input.size, 2 * input.size), input.size);
    } else {
        error = "pack-lighting: give an equirectangular image, six faces, or neither for the studio";
        return false;
    }
    Json sh = Json::array();
    for (const auto& c : shFromCube(faces, input.shLayout)) sh.push_back({c.x, c.y, c.z, c.w});
    // versionJson yields a whole content file; its first object is lifted out and renumbered to 2,
    // as the HdrAsset below takes id 1 and points to 2.
    Json versionObject = Json::parse(version)["objects"][0];
    versionObject["id"] = 2;
    Json hdrObject = {{"id", 1}, {"type", "HdrAsset"}, {"name", input.name}};
    // "Environment" must match the name the cubemap is added under below.
    hdrObject["fields"] = {{"texture", {{"asset", "Environment"}}}, {"isLinear", true}, {"SH", sh}, {"versionAsset", {{"id", 2}}}};
    Json hdr;
    hdr["objects"] = Json::array({hdrObject, versionObject});
    Platform::BundleWriter writer(input.name);
    writer.addAsset(input.name, "HdrAsset", "lighting.json", hdr.dump(1));
    writer.addAsset("Environment", "Cubemap", "environment.hdr", cubeStripHdr(faces), true);
    return writer.write(out, error);
}

// Here the version's content file is stored whole as its own asset, so no ids need changing.
bool packCommon(const std::string& version, const std::filesystem::path& out, std::string& error) {
    std::string json;
    if (!versionJson(Json(version), json, error)) return (error = "pack-common: version: " + error), false;
    Platform::BundleWriter writer("Common");
    writer.addAsset("CommonVersion", "VersionAsset", "version.json", json);
    return writer.write(out, error);
}

}  // namespace BundleTool
