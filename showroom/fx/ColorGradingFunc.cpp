/*
 * Converts authored grading values into the vectors the grading table takes. The three wheel
 * functions subtract the luma from each channel, so a wheel changes the tint and leaves the
 * overall level to its offset w. White balance runs from temperature and tint through a
 * chromaticity to LMS factors.
 */
#include "showroom/fx/ColorGradingFunc.h"

#include <algorithm>
#include <cmath>

namespace FX {

float ColorGradingFunc::Exp2(float x) { return std::exp(x * 0.6931472f); }

float ColorGradingFunc::luma(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

glm::vec3 ColorGradingFunc::ColorToLift(const glm::vec4& c) {
    const float l = luma(c);
    // The luma weights add up to 1, so a grey wheel (r = g = b) cancels out and leaves only the
    // offset.
    return {c.w + c.r - l, c.w + c.g - l, c.w + c.b - l};
}

glm::vec3 ColorGradingFunc::ColorToInverseGamma(const glm::vec4& c) {
    const float l = luma(c);
    // The floor of 0.001 keeps the divisor positive and caps the result at 1000.
    const auto inv = [&](float channel) { return 1.0f / std::max(c.w + 1.0f + channel - l, 0.001f); };
    return {inv(c.r), inv(c.g), inv(c.b)};
}

glm::vec3 ColorGradingFunc::ColorToGain(const glm::vec4& c) {
    const float l = luma(c);
    return {c.w + 1.0f + c.r - l, c.w + 1.0f + c.g - l, c.w + 1.0f + c.b - l};
}

float ColorGradingFunc::StandardIlluminantY(float x) { return 2.87f * x - 3.0f * x * x - 0.27509508f; }

glm::vec3 ColorGradingFunc::CIExyToLMS(float x, float y) {
    const float X = x / y;
    const float Z = (1.0f - x - y) / y;
    return {0.7328f * X + 0.4296f - 0.1624f * Z, -0.7036f * X + 1.6975f + 0.0061f * Z, 0.0030f * X + 0.0136f + 0.9834f * Z};
}

glm::vec4 ColorGradingFunc::ComputeColorBalance(float temperature, float tint) {
    const float t1 = temperature / 60.0f;
    const float t2 = tint / 60.0f;
    // Negative temperatures move x twice as far: -60 gives 0.41271, +60 gives 0.26271.
    const float x = 0.31271f - t1 * (t1 < 0.0f ? 0.1f : 0.05f);
    const float y = StandardIlluminantY(x) + t2 * 0.05f;
    const glm::vec3 lms = CIExyToLMS(x, y);
    return {0.949237f / lms.x, 1.03542f / lms.y, 1.08728f / lms.z, 0.0f};
}

}  // namespace FX
