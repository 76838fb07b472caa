/*
 * Reads a value from a list of keyframes at a given time. The constructor, setKeys and a writing
 * visitor in fields leave the keys sorted, and addKey inserts at the sorted place, because
 * evaluate finds the segment by binary search. evaluate brings an outside time into the keyed
 * range with wrap, then blends the two neighbouring keys with hermite.
 */
#include "platform/render/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// `time` brought into [start, end] by a wrap mode.
float wrap(float time, float start, float end, CurveWrapMode mode) {
    const float length = end - start;
    // Besides Clamp, this takes a zero length, which would divide by zero below, and infinite
    // times, for which the floor arithmetic would give NaN.
    if (mode == CurveWrapMode::Clamp || length <= 0.0f || !std::isfinite(time)) return std::clamp(time, start, end);
    const float offset = time - start;
    // floor rounds down, so early times wrap too: with keys from 0 to 2, time 5 gives 1 and time
    // -0.5 gives 1.5.
    if (mode == CurveWrapMode::Loop) return start + (offset - length * std::floor(offset / length));
    // PingPong: period of twice the length, the second half mirrored.
    const float period = 2.0f * length;
    float p = offset - period * std::floor(offset / period);
    // With keys from 0 to 2 the period is 4, and time 3 mirrors to 1.
    if (p > length) p = period - p;
    return start + p;
}

float hermite(const Keyframe& a, const Keyframe& b, float time) {
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // Tested before the blend, where an infinite tangent times a zero weight would be NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, but s runs from 0 to 1, hence dt.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace

std::span<const EnumName> enumNames(CurveWrapMode) {
    static constexpr EnumName names[] = {{0, "Clamp"}, {1, "Loop"}, {2, "PingPong"}};
    return names;
}

void Keyframe::fields(FieldVisitor& v) {
    field(v, "time", time);
    field(v, "value", value);
    field(v, "inTangent", inTangent);
    field(v, "outTangent", outTangent);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { sortKeys(); }

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return constant(t0, t1, v1);
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    sortKeys();
}

int AnimationCurve::addKey(const Keyframe& key) {
    // The new key goes after those of the same time: adding time 1 to keys at 0, 1, 1, 2 returns
    // index 3.
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    const auto inserted = keys_.insert(at, key);
    return static_cast<int>(inserted - keys_.begin());
}

// Stable because the order of equal times counts: the first such key ends the segment before that
// time and the last starts the segment after it, which makes a jump.
void AnimationCurve::sortKeys() {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    const float start = keys_.front().time, end = keys_.back().time;
    float t = std::isnan(time) ? start : time;
    if (t < start) t = wrap(t, start, end, preWrap_);
    else if (t > end) t = wrap(t, start, end, postWrap_);
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    if (next == keys_.begin()) return keys_.front().value;
    if (next == keys_.end()) return keys_.back().value;
    return hermite(*(next - 1), *next, t);
}

void AnimationCurve::fields(FieldVisitor& v) {
    field(v, "keys", keys_);
    field(v, "preWrapMode", preWrap_);
    field(v, "postWrapMode", postWrap_);
    if (v.writes()) sortKeys();
}

}  // namespace Platform
