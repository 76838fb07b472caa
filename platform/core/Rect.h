#pragma once
// A 2D rectangle from its corner (x, y) and size: viewports and screen regions in pixels or 0…1 screen
// units, origin at the bottom left. A rectangle with a negative width or height contains nothing.

#include <glm/glm.hpp>

namespace Platform {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    static constexpr Rect fromMinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr glm::vec2 position() const { return {x, y}; }
    constexpr glm::vec2 size() const { return {width, height}; }
    constexpr glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // The minimum edges are inside, the maximum edges outside, so rectangles that tile an area never
    // both contain a point.
    constexpr bool contains(const glm::vec2& p) const {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    // True when the two share an area: touching edges do not overlap, and an empty rectangle (width or
    // height not above 0) overlaps nothing.
    constexpr bool overlaps(const Rect& o) const {
        return width > 0.0f && height > 0.0f && o.width > 0.0f && o.height > 0.0f && o.xMax() > xMin() &&
               o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Platform
