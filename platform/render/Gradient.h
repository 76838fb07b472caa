#pragma once
// A colour gradient over 0…1 as authored: colour keys and alpha keys, each kept sorted by time, read
// separately and combined. Blend interpolates linearly between neighbouring keys; Fixed holds the
// colour of the next key at or after the time. Before the first key the first one holds, after the last
// the last one. Without colour keys the colour is white, without alpha keys alpha is 1. Values are
// blended as stored (the authored space). Loadable as a content record: "colorKeys", "alphaKeys", "mode".

#include <span>
#include <vector>

#include "platform/core/Color.h"
#include "platform/serialize/FieldVisitor.h"

namespace Platform {

enum class GradientMode { Blend = 0, Fixed = 1 };
std::span<const EnumName> enumNames(GradientMode);

struct GradientColorKey {
    Color color = Color::white;
    float time = 0.0f;
    void fields(FieldVisitor& v);
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    void fields(FieldVisitor& v);
};

class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    // Replaces the keys; they are sorted by time (keys at equal times keep their order).
    void setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
    GradientMode mode() const { return mode_; }
    void setMode(GradientMode mode) { mode_ = mode; }

    // The colour at `time` (clamped to 0…1; NaN reads as 0).
    Color evaluate(float time) const;

    void fields(FieldVisitor& v);

private:
    void sortKeys();

    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
    GradientMode mode_ = GradientMode::Blend;
};

}  // namespace Platform
