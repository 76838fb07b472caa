#pragma once
// Scalar easing, angle and Bezier helpers shared by the orbit camera, the object controller and the
// particles. Angles are degrees; yaw lives in 0..360, pitch in -180..180, and ranges may wrap through 0.

#include <glm/vec3.hpp>

namespace Tools {

class MathEx {
public:
    MathEx() = delete;

    // x^2 (3 - x) / 2: slow start, arrives at 1 with slope 0.
    static float EaseIn(float x);
    static float EaseOut(float x);
    // Smoothstep: x^2 (3 - 2x).
    static float EaseInOut(float x);
    // With a = (1 - (1 - x)^f)^2: a / 2 + a^2 (3 - 2a) / 2; f shapes the start.
    static float EaseInOutCustom(float x, float f);

    // v moved by whole turns into min <= v < max (first down while v >= max, then up while v < min).
    // Infinite and NaN values are returned unchanged.
    static float RepeatAngle(float v, float min, float max);
    // min <= max: plain clamp. min > max is a range wrapping through 0 (300..60): a value in the gap goes
    // to the nearer end, any other value is returned unchanged.
    static float ClampAngle(float v, float min, float max);
    // Exactly 360 stays 360; anything else is moved into 0 <= v < 360.
    static float SetupAngle(float v);

    // Shortest-path blend for damping; the ratio is clamped to 0..1 and the result is not normalised.
    static float LerpAngle(float a, float b, float ratio);
    // Angular quadratic and cubic Bezier blends built from shortest-path steps; ratio clamped to 0..1.
    static float LerpAngle(float a, float b, float c, float ratio);
    static float LerpAngle(float a, float b, float c, float d, float ratio);

    // Quadratic and cubic Bezier curves; the ratio is not clamped.
    static float Lerp(float a, float b, float c, float ratio);
    static float Lerp(float a, float b, float c, float d, float ratio);
    static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float ratio);
    static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, float ratio);
};

}  // namespace Tools
