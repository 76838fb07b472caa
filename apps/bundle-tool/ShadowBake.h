#pragma once
// The soft contact shadow under a car, baked by pack-car from the car's own geometry: every triangle is
// rasterised from below onto the ground, each texel keeping the height of the lowest surface above it;
// the lower that surface, the darker the texel (the tyres' contact patches darkest, a floor pan 25 cm up
// a little lighter, a mirror 1 m up hardly at all), and the result is blurred twice, broadly for the body's soft
// shade and narrowly for the dark contact under the tyres.

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/gfx/Image.h"

namespace BundleTool {

struct GroundShadowArea {
    // The ground rectangle in the car's space (x and z), which the image covers: u along x, v along z.
    glm::vec2 lo, hi;
    // Height of the ground (the car's lowest point).
    float ground = 0.0f;
    int width = 0, height = 0;
};

// The shadow's darkness (0 none, 1 full) in red, green and blue of an RGBA8 image of the area's size.
// `triangles` holds three corners per triangle, in the car's space.
Platform::Gfx::Image bakeGroundShadow(const std::vector<glm::vec3>& triangles, const GroundShadowArea& area);

}  // namespace BundleTool
