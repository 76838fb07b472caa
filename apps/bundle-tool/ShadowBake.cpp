#include "apps/bundle-tool/ShadowBake.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace BundleTool {

namespace {

// Surfaces this high above the ground or higher cast no contact shadow; a floor pan 30 cm up shades the
// ground under it to about 90 % (with the gain below), as the car blocks most of the sky there.
constexpr float kReach = 2.0f;
constexpr float kGain = 1.1f;
// Below this height a surface touches the ground (the tyres' patches).
constexpr float kContact = 0.04f;
// Blur widths (standard deviations) in metres: the body's soft shade, the contact's.
constexpr float kBroad = 0.15f;
constexpr float kNarrow = 0.03f;

// Separable Gaussian blur of a w x h field with a standard deviation of `sigma` texels; outside is 0.
std::vector<float> blurred(const std::vector<float>& in, int w, int h, float sigma) {
    const int radius = std::max(1, static_cast<int>(std::ceil(3.0f * sigma)));
    std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i) sum += kernel[static_cast<std::size_t>(i + radius)] = std::exp(-0.5f * i * i / (sigma * sigma));
    for (auto& k : kernel) k /= sum;
    std::vector<float> across(in.size(), 0.0f), out(in.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = 0.0f;
            for (int i = -radius; i <= radius; ++i)
                if (x + i >= 0 && x + i < w) v += kernel[static_cast<std::size_t>(i + radius)] * in[static_cast<std::size_t>(y * w + x + i)];
            across[static_cast<std::size_t>(y * w + x)] = v;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = 0.0f;
            for (int i = -radius; i <= radius; ++i)
                if (y + i >= 0 && y + i < h) v += kernel[static_cast<std::size_t>(i + radius)] * across[static_cast<std::size_t>((y + i) * w + x)];
            out[static_cast<std::size_t>(y * w + x)] = v;
        }
    return out;
}

}  // namespace

Platform::Gfx::Image bakeGroundShadow(const std::vector<glm::vec3>& triangles, const GroundShadowArea& area) {
    const int w = std::max(area.width, 1), h = std::max(area.height, 1);
    const glm::vec2 size = glm::max(area.hi - area.lo, glm::vec2(1e-6f));
    const glm::vec2 texels(static_cast<float>(w), static_cast<float>(h));
    // The lowest surface above each texel centre, as its height above the ground.
    std::vector<float> lowest(static_cast<std::size_t>(w * h), std::numeric_limits<float>::infinity());
    const auto toTexels = [&](const glm::vec3& p) { return (glm::vec2(p.x, p.z) - area.lo) / size * texels; };
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const glm::vec3 &a = triangles[t], &b = triangles[t + 1], &c = triangles[t + 2];
        const glm::vec2 pa = toTexels(a), pb = toTexels(b), pc = toTexels(c);
        const float areaTwice = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
        if (std::abs(areaTwice) < 1e-12f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({pa.x, pb.x, pc.x}) - 0.5f)));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({pa.x, pb.x, pc.x}) - 0.5f)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({pa.y, pb.y, pc.y}) - 0.5f)));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({pa.y, pb.y, pc.y}) - 0.5f)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 p(x + 0.5f, y + 0.5f);
                // Barycentric weights of the texel centre; either winding counts (seen from below).
                const float wa = ((pb.x - p.x) * (pc.y - p.y) - (pc.x - p.x) * (pb.y - p.y)) / areaTwice;
                const float wb = ((pc.x - p.x) * (pa.y - p.y) - (pa.x - p.x) * (pc.y - p.y)) / areaTwice;
                const float wc = 1.0f - wa - wb;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
                const float height = wa * a.y + wb * b.y + wc * c.y - area.ground;
                auto& slot = lowest[static_cast<std::size_t>(y * w + x)];
                slot = std::min(slot, std::max(height, 0.0f));
            }
    }
    std::vector<float> shade(lowest.size()), contact(lowest.size());
    for (std::size_t i = 0; i < lowest.size(); ++i) {
        shade[i] = std::isfinite(lowest[i]) ? std::clamp(1.0f - lowest[i] / kReach, 0.0f, 1.0f) : 0.0f;
        contact[i] = lowest[i] < kContact ? 1.0f : 0.0f;
    }
    const float perTexel = 0.5f * (size.x / texels.x + size.y / texels.y);
    const auto broad = blurred(shade, w, h, kBroad / perTexel);
    const auto narrow = blurred(contact, w, h, kNarrow / perTexel);
    auto image = Platform::Gfx::Image::make(w, h, Platform::Gfx::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            const float s = std::clamp(kGain * broad[i] + 0.5f * narrow[i], 0.0f, 1.0f);
            image.setPixel(x, y, {s, s, s, 1.0f});
        }
    return image;
}

}  // namespace BundleTool
