#pragma once
// Builds the sky-gradient textures from authored colour gradients and samples them on the CPU. A list
// of gradients runs from midnight to noon; the afternoon mirrors the morning. The texture's rows (v) are
// the time of day from 0 to 1, its columns (u) each gradient's own parameter. Smoothing runs in gamma
// space on 4-vectors (x = key time, y z w = red green blue); alpha is not carried.

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/render/Gradient.h"
#include "platform/render/Texture2D.h"

namespace Environment {

class GradientEx {
public:
    // The size of every sky-gradient texture.
    static constexpr int width = 128;
    static constexpr int height = 32;

    // (key time, red, green, blue), the channels converted from linear to sRGB gamma.
    static glm::vec4 ToVector4(const Platform::GradientColorKey& key);

    static glm::vec4 GetPosition(const glm::vec4& p0, const glm::vec4& p1, const glm::vec4& p2, float t);
    static glm::vec4 GetPosition(const glm::vec4& p0, const glm::vec4& p1, const glm::vec4& p2, const glm::vec4& p3,
                                 float t);

    // segments × (n − 1) points of a smooth curve through the n points, tangents along the next chord
    // with handles of 0.3 of it; the last sample lands on the last point. Needs three points; with two
    // the curve is the straight line between them (segments samples), one point is repeated, none gives
    // none.
    static std::vector<glm::vec4> SampleGradient(std::span<const glm::vec4> points, int segments);

    // The colour at `t`, linear between the neighbouring samples by x; alpha 1. Past the last sample
    // its colour; no samples give black.
    static Platform::Color SampleColor(std::span<const glm::vec4> samples, float t);

    // numX × numY linear colours, row-major (row = time of day, bottom first), alpha 1. Empty for an
    // empty list; a single gradient holds all day.
    static std::vector<Platform::Color> getColors(int numX, int numY, std::span<const Platform::Gradient> gradients);

    // A numX × numY half-float RGBA texture, bilinear and clamped, named `name`, without content.
    static std::shared_ptr<Platform::Texture2D> makeTexture(const char* name);
    // Fills `texture` (width × height) from the gradients and marks it for upload; false, leaving it
    // unchanged, for an empty list.
    static bool fill(Platform::Texture2D& texture, std::span<const Platform::Gradient> gradients);
};

}  // namespace Environment
