#pragma once
// Pixels on the CPU: read back from a target, or decoded from a PNG / Radiance HDR file. Rows are
// stored bottom row first (texture v = 0 is the bottom row); files are written top row first.
// Formats: RGBA8 (bytes) or RGBA32F (floats).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gfx/GfxTypes.h"

namespace Platform::Gfx {

struct Image {
    int width = 0;
    int height = 0;
    Format format = Format::RGBA8;
    std::vector<std::byte> pixels;

    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    static Image make(int width, int height, Format format);

    // x, y from the bottom left; 8-bit channels read as 0..1.
    glm::vec4 pixel(int x, int y) const;
    void setPixel(int x, int y, const glm::vec4& value);

    // Decodes PNG (or any 8-bit format stb reads) as RGBA8, Radiance HDR as RGBA32F. On failure returns
    // an empty image and sets `error` ("cannot decode 'sky.hdr': bad file"). For trusted local files only
    // (tests, tools); images from bundles go through decodeBundleImage (platform/assets/BundleImage.h).
    static Image decode(const std::vector<std::byte>& file, const std::string& name, std::string& error);
    static Image load(const std::filesystem::path& path, std::string& error);

    // Writes an 8-bit RGBA PNG, float channels clamped to 0..1. False with `error` on failure.
    bool savePng(const std::filesystem::path& path, std::string& error) const;
    // The same PNG in memory; empty for an empty image.
    std::vector<std::byte> encodePng() const;

private:
    std::vector<std::uint8_t> fileRows() const;
};

}  // namespace Platform::Gfx
