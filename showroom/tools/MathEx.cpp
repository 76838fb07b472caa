/*
 * Evaluates easing polynomials, moves angles into ranges and blends along Bezier curves, with no
 * state kept between calls. The angular curves repeat one shortest-path step, while the two-point
 * angular blend first shifts one end by whole turns. Blended angles may leave 0..360, so a caller
 * that needs that range passes them through SetupAngle.
 */
#include "showroom/tools/MathEx.h"

#include <algorithm>
#include <cmath>

namespace Tools {
namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// One shortest-path step from a toward b: the difference is wrapped into -180..180.
float shortestStep(float a, float b, float t) {
    float d = b - a;
    // Subtracting the floored turns leaves 0..360, and the clamp absorbs rounding at the ends.
    // From 350 to 10, -340 becomes 20, so half way gives 360, not 0.
    d = std::clamp(d - 360.0f * std::floor(d / 360.0f), 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return a + d * t;
}

// The whole turns are counted in one go instead of one loop pass per turn, so that huge inputs cost
// nothing; the result equals the turn-by-turn definition.
double turnsDownBelow(double v, double limit) { return std::floor((v - limit) / 360.0) + 1.0; }
double turnsUpTo(double v, double limit) { return std::ceil((limit - v) / 360.0); }

}  // namespace

float MathEx::EaseIn(float x) { return x * x * (3.0f - x) * 0.5f; }

float MathEx::EaseOut(float x) { return 1.0f - EaseIn(1.0f - x); }

float MathEx::EaseInOut(float x) { return x * x * (3.0f - 2.0f * x); }

float MathEx::EaseInOutCustom(float x, float f) {
    // An x above 1 makes the base negative, and a fractional f then yields NaN.
    const float root = 1.0f - std::pow(1.0f - x, f);
    const float a = root * root;
    return a * 0.5f + a * a * (3.0f - 2.0f * a) * 0.5f;
}

float MathEx::RepeatAngle(float v, float min, float max) {
    if (!std::isfinite(v)) return v;
    double d = v;
    // With max 360, 725 loses floor(365 / 360) + 1 = 2 turns and gives 5. A value equal to max
    // loses one turn, which keeps the upper bound exclusive.
    if (d >= max) d -= 360.0 * turnsDownBelow(d, max);
    // The lower bound wins when the range is narrower than a turn: 100 in 0..90 drops to -260 and
    // comes back as 100.
    if (d < min) d += 360.0 * turnsUpTo(d, min);
    auto result = static_cast<float>(d);
    // Rounding to float may land exactly on max; one more turn restores min <= v < max where possible.
    if (result >= max && result - 360.0f >= min) result -= 360.0f;
    return result;
}

float MathEx::ClampAngle(float v, float min, float max) {
    if (min <= max) return std::clamp(v, min, max);
    // In 300..60, 200 is 140 from max and 100 from min, so it becomes 300; on a tie, such as 180,
    // max wins.
    if (v < min && v > max) return std::fabs(v - max) > std::fabs(v - min) ? min : max;
    return v;
}

float MathEx::SetupAngle(float v) { return v == 360.0f ? v : RepeatAngle(v, 0.0f, 360.0f); }

float MathEx::LerpAngle(float a, float b, float ratio) {
    if (std::isfinite(a) && std::isfinite(b)) {
        if (a > b) {
            // The larger end moves down: from 350 to 10, a loses ceil(160 / 360) = 1 turn and
            // becomes -10, so half way gives 0.
            if (a - b > 180.0f) a -= 360.0f * static_cast<float>(std::ceil((double(a) - b - 180.0) / 360.0));
        } else {
            if (b - a > 180.0f) b -= 360.0f * static_cast<float>(std::ceil((double(b) - a - 180.0) / 360.0));
        }
    }
    return a + clamp01(ratio) * (b - a);
}

float MathEx::LerpAngle(float a, float b, float c, float ratio) {
    const float t = clamp01(ratio);
    return shortestStep(shortestStep(a, b, t), shortestStep(b, c, t), t);
}

float MathEx::LerpAngle(float a, float b, float c, float d, float ratio) {
    const float t = clamp01(ratio);
    const float p = shortestStep(a, b, t);
    const float q = shortestStep(b, c, t);
    const float r = shortestStep(c, d, t);
    return shortestStep(shortestStep(p, q, t), shortestStep(q, r, t), t);
}

float MathEx::Lerp(float a, float b, float c, float ratio) {
    const float t = ratio;
    const float u = 1.0f - t;
    return u * u * a + 2.0f * u * t * b + t * t * c;
}

float MathEx::Lerp(float a, float b, float c, float d, float ratio) {
    const float t = ratio;
    const float u = 1.0f - t;
    return u * u * u * a + 3.0f * u * u * t * b + 3.0f * u * t * t * c + t * t * t * d;
}

glm::vec3 MathEx::Lerp(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float ratio) {
    const float t = ratio;
    const float u = 1.0f - t;
    return u * u * a + 2.0f * u * t * b + t * t * c;
}

glm::vec3 MathEx::Lerp(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, float ratio) {
    const float t = ratio;
    const float u = 1.0f - t;
    return u * u * u * a + 3.0f * u * u * t * b + 3.0f * u * t * t * c + t * t * t * d;
}

}  // namespace Tools
