#pragma once
// The colour functions behind the grading table's parameters: white balance through the LMS cone
// space, and the lift, inverse-gamma and gain vectors from the authored (r, g, b, offset) wheels.
// Pure functions; any thread.

#include <glm/glm.hpp>

namespace FX {

struct ColorGradingFunc {
    // e^(x * ln 2).
    static float Exp2(float x);
    // LMS factors that move the white point by `temperature` (blue/yellow) and `tint` (green/magenta),
    // each -100..100; (about 1, 1, 1) at 0, 0. w = 0.
    static glm::vec4 ComputeColorBalance(float temperature, float tint);
    // y of the CIE daylight locus at chromaticity x.
    static float StandardIlluminantY(float x);
    // The LMS cone response of the chromaticity (x, y) at luminance 1.
    static glm::vec3 CIExyToLMS(float x, float y);
    // Per channel: offset + channel - luma.
    static glm::vec3 ColorToLift(const glm::vec4& color);
    // Per channel: 1 / max(offset + 1 + channel - luma, 0.001).
    static glm::vec3 ColorToInverseGamma(const glm::vec4& color);
    // Per channel: offset + 1 + channel - luma.
    static glm::vec3 ColorToGain(const glm::vec4& color);
    // Rec. 709 luma of the colour's rgb.
    static float luma(const glm::vec4& color);
};

}  // namespace FX
