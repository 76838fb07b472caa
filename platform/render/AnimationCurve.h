#pragma once
// A curve of one float over time as authored: keyframes with in and out tangents, kept sorted by time,
// joined by cubic Hermite segments (an infinite tangent makes a step that holds the left key's value).
// Outside the keys the wrap modes decide: Clamp holds the end value, Loop repeats the keyed range,
// PingPong runs it back and forth. No keys read as 0, one key as its value. Loadable as a content
// record: "keys", "preWrapMode", "postWrapMode".

#include <span>
#include <vector>

#include "platform/serialize/FieldVisitor.h"

namespace Platform {

enum class CurveWrapMode { Clamp = 0, Loop = 1, PingPong = 2 };
std::span<const EnumName> enumNames(CurveWrapMode);

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving it
    void fields(FieldVisitor& v);
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1); a constant when the times are equal.
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float t0, float t1, float value);
    // An S-curve from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void setKeys(std::vector<Keyframe> keys);
    // Inserts in time order and returns the key's index.
    int addKey(const Keyframe& key);
    int addKey(float time, float value) { return addKey(Keyframe{time, value, 0.0f, 0.0f}); }

    CurveWrapMode preWrapMode() const { return preWrap_; }
    CurveWrapMode postWrapMode() const { return postWrap_; }
    void setPreWrapMode(CurveWrapMode mode) { preWrap_ = mode; }
    void setPostWrapMode(CurveWrapMode mode) { postWrap_ = mode; }

    // The value at `time` (NaN reads as the first key's time).
    float evaluate(float time) const;

    void fields(FieldVisitor& v);

private:
    void sortKeys();

    std::vector<Keyframe> keys_;
    CurveWrapMode preWrap_ = CurveWrapMode::Clamp;
    CurveWrapMode postWrap_ = CurveWrapMode::Clamp;
};

}  // namespace Platform
