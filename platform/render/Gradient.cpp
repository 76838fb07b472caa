/*
 * Evaluates a colour gradient from two independent key lists. The constructor, setKeys and a
 * writing field visitor all end in sortKeys, because sample finds neighbouring keys by binary
 * search. evaluate runs sample once for colour and once for alpha, then joins the results.
 */
#include "platform/render/Gradient.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// The value of sorted keys at `t`: `get` reads a key's value, `mix` blends two values.
template <class Key, class Get>
auto sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get) {
    // Finds the first key at or after t, so among keys with equal times the earliest one is found.
    const auto next = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float v) { return k.time < v; });
    if (next == keys.begin()) return get(keys.front());
    if (next == keys.end()) return get(keys.back());
    // An exact hit returns its key unblended; past this line prev.time < t < next->time.
    if (mode == GradientMode::Fixed || next->time <= t) return get(*next);
    const auto& prev = *(next - 1);
    const float span = next->time - prev.time;
    // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25, so alpha going from 1 to 0 reads 0.75.
    const float f = span > 0.0f ? (t - prev.time) / span : 1.0f;
    return get(prev) + (get(*next) - get(prev)) * f;
}

}  // namespace

std::span<const EnumName> enumNames(GradientMode) {
    static constexpr EnumName names[] = {{0, "Blend"}, {1, "Fixed"}};
    return names;
}

void GradientColorKey::fields(FieldVisitor& v) {
    field(v, "color", color);
    field(v, "time", time);
}

void GradientAlphaKey::fields(FieldVisitor& v) {
    field(v, "alpha", alpha);
    field(v, "time", time);
}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys, GradientMode mode)
    : colorKeys_(std::move(colorKeys)), alphaKeys_(std::move(alphaKeys)), mode_(mode) {
    sortKeys();
}

void Gradient::setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    sortKeys();
}

void Gradient::sortKeys() {
    // Stable, because the order of keys at equal times matters: blending towards them uses the
    // first, blending away from them the last, which makes a hard step.
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

Color Gradient::evaluate(float time) const {
    const float t = std::isnan(time) ? 0.0f : std::clamp(time, 0.0f, 1.0f);
    glm::vec3 rgb(1.0f);
    if (!colorKeys_.empty()) {
        rgb = sample(colorKeys_, t, mode_, [](const GradientColorKey& k) { return glm::vec3(k.color.r, k.color.g, k.color.b); });
    }
    const float a = alphaKeys_.empty() ? 1.0f : sample(alphaKeys_, t, mode_, [](const GradientAlphaKey& k) { return k.alpha; });
    return Color(rgb.r, rgb.g, rgb.b, a);
}

void Gradient::fields(FieldVisitor& v) {
    field(v, "colorKeys", colorKeys_);
    field(v, "alphaKeys", alphaKeys_);
    field(v, "mode", mode_);
    // A writing visitor may have filled the lists in any order.
    if (v.writes()) sortKeys();
}

}  // namespace Platform
