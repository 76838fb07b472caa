/*
 * Converts colours between sRGB and linear one channel at a time, passing alpha through, and
 * blends two colours.
 */
#include "platform/core/Color.h"

#include <algorithm>
#include <cmath>

namespace Platform {

float gammaToLinear(float value) {
    // The straight segment also takes zero and negative input, so pow never gets a negative base,
    // which would give NaN.
    if (value <= 0.04045f) return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float linearToGamma(float value) {
    if (value <= 0.0031308f) return value * 12.92f;
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

Color Color::linear() const { return {gammaToLinear(r), gammaToLinear(g), gammaToLinear(b), a}; }

Color Color::gamma() const { return {linearToGamma(r), linearToGamma(g), linearToGamma(b), a}; }

Color Color::lerp(const Color& from, const Color& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Written so that t = 0 and t = 1 give the end colours exactly.
    return from * (1.0f - t) + to * t;
}

}  // namespace Platform
