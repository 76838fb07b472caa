/*
 * Turns a plan of lengths and heights into meshes for a car body, one part at a time. section()
 * gives the lower body's size at a z; lower() and upper() place points on the lower body and on
 * the glasshouse above it. part() lays grids over both for each side of the car, has lowerPart()
 * or upperPart() name the part at a cell's middle and keeps the cells of the wanted one. Parts are
 * cut from the same grids, so neighbours meet along the same positions. The plan is the only
 * state.
 */
#include "apps/demo-cars/Body.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>

namespace DemoCars {

namespace {

constexpr float kExponent = 4.0f;   // of the lower body's sections
// lower() puts x at the square root of the cosine, so the shoulder's section angle is acos(0.86 *
// 0.86), about 0.74 radians. That square holds only while kExponent is 4.
constexpr float kGlassBase = 0.86f;  // the glasshouse stands on the shoulder at this share of the half width
constexpr float kDoorBottom = -0.95f;  // section angle of the door panels' lower edge (radians)
constexpr float kSideShare = 0.62f;  // of the glasshouse's half section: the side band, then the top
constexpr float kEndRound = 0.2f;   // length over which the nose and the tail round off
constexpr float kRoofCrown = 0.02f;
constexpr float kTailgateBottom = -0.35f;  // section angle of a tailgate's lower edge (radians)  // how much lower the roof's ends are than its middle

// std::pow of a negative base with a fractional exponent gives NaN, hence the power of the
// magnitude with the sign put back.
float signedPow(float v, float e) { return std::copysign(std::pow(std::abs(v), e), v); }
// Also runs backwards when b lies below a: from -1.22 to -2.35, x = -1.785 gives t = 0.5 and a
// result of 0.5. The two must differ, since their distance divides.
float smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
bool within(float v, std::pair<float, float> range) { return v >= range.first && v <= range.second; }

// Sample positions from `from` to `to` about `step` apart, with every break in `breaks` among them.
std::vector<float> samples(float from, float to, float step, std::vector<float> breaks) {
    std::vector<float> out;
    const int n = std::max(1, static_cast<int>(std::ceil((to - from) / step)));
    for (int i = 0; i <= n; ++i) out.push_back(from + (to - from) * static_cast<float>(i) / n);
    for (float b : breaks)
        if (b > from && b < to) out.push_back(b);
    std::sort(out.begin(), out.end());
    std::vector<float> unique;
    for (float v : out)
        if (unique.empty() || v - unique.back() > 1e-3f) unique.push_back(v);
    return unique;
}

}  // namespace

Body::Section Body::section(float z) const {
    const float front = p_.length * 0.5f, rear = -front;
    // The top line: nose up to the bonnet's end, the waist along the cabin, the deck, down to the tail.
    float top;
    if (z > p_.windscreenBase) top = p_.bonnet + (p_.nose - p_.bonnet) * std::pow(smooth(p_.windscreenBase, front, z), 1.6f);
    else if (z > p_.rearWindowBase) top = p_.deck + (p_.waist - p_.deck) * smooth(p_.rearWindowBase, p_.windscreenBase, z);
    else top = p_.deck + (p_.tail - p_.deck) * std::pow(smooth(p_.rearWindowBase, rear, z), 2.0f);
    const float bottom = p_.sill + 0.08f * smooth(p_.frontAxle + 0.25f, front, z) + 0.1f * smooth(p_.rearAxle - 0.25f, rear, z);
    float width = p_.halfWidth * (1.0f - 0.07f * std::pow(smooth(p_.frontAxle - 0.3f, front, z), 2.0f) -
                                  0.05f * std::pow(smooth(p_.rearAxle + 0.3f, rear, z), 2.0f));
    float half = 0.5f * (top - bottom);
    // The nose and the tail round off in plan and in profile.
    const float beyond = std::max(z - (front - kEndRound), (rear + kEndRound) - z);
    if (beyond > 0.0f) {
        // A quarter circle: k falls from 1 where the rounding starts to 0 at the very end, leaving
        // 55% of the width and 60% of the height. Halfway, k is 0.87 and the width 94%.
        const float k = std::sqrt(std::max(0.0f, 1.0f - (beyond / kEndRound) * (beyond / kEndRound)));
        width *= 0.55f + 0.45f * k;
        half *= 0.6f + 0.4f * k;
    }
    return {0.5f * (top + bottom), half, width};
}

// `a` runs from -pi/2 at the bottom centre over 0 at the widest point to pi/2 at the top centre,
// and `side` mirrors x. The roots of cosine and sine keep (x/halfWidth)^4 + (y/halfHeight)^4 at 1,
// with y measured from the centre and without the crown.
glm::vec3 Body::lower(float z, float a, float side) const {
    const Section s = section(z);
    const float c = std::cos(a), sn = std::sin(a);
    const float x = s.halfWidth * signedPow(c, 2.0f / kExponent);
    float y = s.centre + s.halfHeight * signedPow(sn, 2.0f / kExponent);
    // The bonnet and the boot lid are crowned a little.
    if (sn > 0.0f) y += 0.025f * (1.0f - (x / s.halfWidth) * (x / s.halfWidth)) * sn;
    return {side * x, y, z};
}

// Solves the outline of lower() for x, without the crown. At half the half height, t = 0.5 and the
// result is 0.9375^(1/4), or 98% of the half width.
float Body::sideAt(float z, float y) const {
    const Section s = section(z);
    const float t = (y - s.centre) / s.halfHeight;
    if (std::abs(t) >= 1.0f) return 0.0f;
    return s.halfWidth * std::pow(1.0f - std::pow(std::abs(t), kExponent), 1.0f / kExponent);
}

// Solves the outline for the upper y, crown included: `sn` is the root of the sine in lower(), so
// squaring it gives that sine back. An x beyond the side yields the centre's height.
float Body::topAt(float z, float x) const {
    const Section s = section(z);
    const float r = std::clamp(std::abs(x) / s.halfWidth, 0.0f, 1.0f);
    const float sn = std::pow(1.0f - std::pow(r, kExponent), 1.0f / kExponent);
    return s.centre + s.halfHeight * sn + 0.025f * (1.0f - r * r) * std::pow(sn, kExponent / 2.0f);
}

// Walks inwards from the end in 2 mm steps until the body is wide enough at y. A point not met
// within a metre gets the z one metre in.
float Body::endAt(float x, float y, bool front) const {
    const float end = p_.length * 0.5f;
    for (float d = 0.0f; d < 1.0f; d += 0.002f) {
        const float z = front ? end - d : -end + d;
        if (sideAt(z, y) >= std::abs(x)) return z;
    }
    return front ? end - 1.0f : -end + 1.0f;
}

// The plan has to keep windscreenBase > roofFront > roofRear > rearWindowBase, because their
// differences divide here. Both ramps rise from the lower body's top to roof - kRoofCrown, the
// height of the roof's curve at its ends, so the pieces join.
float Body::glassTop(float z) const {
    const float base = topAt(p_.windscreenBase, 0.0f);
    if (z > p_.roofFront) {
        const float u = std::clamp((p_.windscreenBase - z) / (p_.windscreenBase - p_.roofFront), 0.0f, 1.0f);
        return base + (p_.roof - kRoofCrown - base) * std::pow(std::sin(u * glm::half_pi<float>()), 0.85f);
    }
    if (z < p_.roofRear) {
        const float deck = topAt(p_.rearWindowBase, 0.0f);
        const float u = std::clamp((z - p_.rearWindowBase) / (p_.roofRear - p_.rearWindowBase), 0.0f, 1.0f);
        return deck + (p_.roof - kRoofCrown - deck) * std::pow(std::sin(u * glm::half_pi<float>()), 0.7f);
    }
    const float mid = 0.5f * (p_.roofFront + p_.roofRear), half = 0.5f * (p_.roofFront - p_.roofRear);
    // The roof's middle is highest; the ramps meet its ends.
    return p_.roof - kRoofCrown * ((z - mid) / half) * ((z - mid) / half);
}

// `s` runs from 0 at the shoulder to kSideShare at the roof's edge and on to 1 at the car's
// middle. Both bands give (topX, top) at kSideShare, so they join.
glm::vec3 Body::upper(float z, float s, float side) const {
    const float width = section(z).halfWidth;
    const float baseX = kGlassBase * width, baseY = topAt(z, baseX);
    const float top = std::max(glassTop(z), baseY);
    const float rise = top - baseY;
    const float topX = baseX - 0.28f * rise - 0.04f;
    const float crown = std::min(0.05f, 0.4f * rise);
    glm::vec2 q;
    if (s <= kSideShare) {
        const float u = s / kSideShare;
        q = glm::mix(glm::vec2(baseX, baseY), glm::vec2(topX, top), u);
        // The bulge is 0 at both ends of the band, so the side still meets the shoulder and the
        // roof.
        q.x += 0.025f * std::sin(glm::pi<float>() * u) * std::min(1.0f, rise / 0.2f);
    } else {
        const float t = (s - kSideShare) / (1.0f - kSideShare) * glm::half_pi<float>();
        q = {topX * signedPow(std::cos(t), 0.8f), top + crown * signedPow(std::sin(t), 0.8f)};
    }
    return {side * q.x, q.y, z};
}

// Angles below the arch's edge become the angle of the edge, so the grid cells under it shrink to
// nothing and leave the opening. At the default rear axle the edge is 0.335 + 0.41 = 0.745 m up in
// a section from 0.3 to 1.0 m: t = 0.095 / 0.35 = 0.27, and the angle is asin(0.27 squared), about
// 0.07.
float Body::archAngle(float z, float a) const {
    if (a > std::acos(kGlassBase * kGlassBase)) return a;
    for (float axle : {p_.frontAxle, p_.rearAxle}) {
        const float dz = z - axle;
        if (std::abs(dz) >= p_.archRadius) continue;
        const float archY = p_.wheelRadius + std::sqrt(p_.archRadius * p_.archRadius - dz * dz);
        if (lower(z, a, 1.0f).y >= archY) return a;
        // The section angle at which the side reaches the arch's edge.
        const Section s = section(z);
        const float t = std::clamp((archY - s.centre) / s.halfHeight, -1.0f, 1.0f);
        return std::asin(signedPow(t, kExponent / 2.0f));
    }
    return a;
}

// A boot lid takes only what lies above the shoulder, a tailgate also the sides down to
// kTailgateBottom. Both are tested before the doors and win where ranges overlap.
BodyPart Body::lowerPart(float z, float a, float side) const {
    const bool left = side < 0.0f;
    const float shoulder = std::acos(kGlassBase * kGlassBase);
    if (a > shoulder && within(z, p_.trunk)) return BodyPart::Trunk;
    if (p_.hatch && a > kTailgateBottom && z < p_.trunk.second) return BodyPart::Trunk;
    if (a > kDoorBottom && a < shoulder) {
        if (within(z, p_.frontDoor)) return left ? BodyPart::DoorLF : BodyPart::DoorRF;
        if (within(z, p_.rearDoor)) return left ? BodyPart::DoorLB : BodyPart::DoorRB;
    }
    return BodyPart::Body;
}

BodyPart Body::upperPart(float z, float s, float side) const {
    const bool left = side < 0.0f;
    if (s <= kSideShare) {
        // Tested first, since the front window's range begins at pillarB itself and would take
        // half the pillar.
        if (std::abs(z - p_.pillarB) < 0.05f) return BodyPart::Trim;
        if (z > p_.pillarB && z < p_.windscreenBase) return left ? BodyPart::WindowLF : BodyPart::WindowRF;
        // By default the rear window ends at max(-0.72 - 0.12, -0.92 + 0.05) = -0.84. The quarter
        // window below needs roofRear more than 0.14 m behind rearDoor.first, so the default plan
        // has none.
        if (z < p_.pillarB && z > std::max(p_.roofRear - 0.12f, p_.rearDoor.first + 0.05f)) return left ? BodyPart::WindowLB : BodyPart::WindowRB;
        // A long glasshouse gets a fixed quarter window behind the rear door.
        if (z < p_.rearDoor.first - 0.04f && z > p_.roofRear + 0.1f) return BodyPart::Glass;
        return BodyPart::Body;
    }
    const bool edge = s < kSideShare + 0.07f;
    if (p_.hatch && z < p_.roofRear) return BodyPart::TrunkGlass;
    if (z > p_.roofFront || z < p_.roofRear) return edge ? BodyPart::Body : BodyPart::Glass;
    return BodyPart::Body;
}

MeshData Body::part(BodyPart part) const {
    MeshData m;
    const float front = p_.length * 0.5f, rear = -front;
    const float shoulder = std::acos(kGlassBase * kGlassBase);
    // The cross product's sign depends on the side of the car, so the normal is turned to point
    // away from a point inside.
    const auto orient = [](glm::vec3 n, glm::vec3 p, glm::vec3 inside) { return glm::dot(n, p - inside) < 0.0f ? -n : n; };
    for (float side : {-1.0f, 1.0f}) {
        // The lower body: a grid over (z, section angle).
        std::vector<float> breaks;
        // Close to the arches' ends the edge rises steeply: sampled finer there.
        for (float axle : {p_.frontAxle, p_.rearAxle})
            for (float k : {1.0f, 0.995f, 0.98f, 0.96f, 0.93f, 0.9f, 0.86f})
                for (float sign : {-1.0f, 1.0f}) breaks.push_back(axle + sign * k * p_.archRadius);
        // The breaks repeat z limits that lowerPart() tests, so that a panel's edge falls on a
        // grid line and not inside a cell; they have to change together.
        std::vector<float> zs = samples(rear, front, 0.03f,
                                              {p_.frontDoor.first, p_.frontDoor.second, p_.rearDoor.first, p_.rearDoor.second, p_.trunk.first,
                                               p_.trunk.second, p_.windscreenBase, p_.rearWindowBase});
        // Added without the range check of samples(), so both arches must lie within the car's
        // length. At 0.995, 0.98 and 0.9 of the radius the arch is already 0.10, 0.20 and 0.44
        // radii high.
        for (float b : breaks) zs.push_back(b);
        std::sort(zs.begin(), zs.end());
        zs.erase(std::unique(zs.begin(), zs.end(), [](float x, float y) { return y - x < 1e-3f; }), zs.end());
        const std::vector<float> as = samples(-glm::half_pi<float>(), glm::half_pi<float>(), 0.09f, {kDoorBottom, shoulder});
        std::map<std::pair<std::size_t, std::size_t>, std::uint32_t> made;
        const auto corner = [&](std::size_t i, std::size_t j) {
            auto [it, fresh] = made.emplace(std::pair{i, j}, 0u);
            if (!fresh) return it->second;
            // Below the arches the grid is pulled up onto the arch's edge.
            const float z = zs[i], a = archAngle(zs[i], as[j]);
            const float e = 1e-3f;
            const glm::vec3 p = lower(z, a, side);
            // Central differences along z and `a`, one-sided at the ends. The angle is held fixed,
            // so along an arch the normal stays that of the body's side.
            const glm::vec3 dz = lower(std::min(z + e, front), a, side) - lower(std::max(z - e, rear), a, side);
            const glm::vec3 da = lower(z, std::min(a + e, glm::half_pi<float>()), side) - lower(z, std::max(a - e, -glm::half_pi<float>()), side);
            glm::vec3 n = glm::cross(dz, da);
            n = glm::length(n) > 1e-9f ? orient(glm::normalize(n), p, {0.0f, section(z).centre, z}) : glm::vec3(side, 0, 0);
            it->second = m.vertex(p, n);
            return it->second;
        };
        for (std::size_t i = 0; i + 1 < zs.size(); ++i)
            for (std::size_t j = 0; j + 1 < as.size(); ++j) {
                const float zm = 0.5f * (zs[i] + zs[i + 1]), am = 0.5f * (as[j] + as[j + 1]);
                if (lowerPart(zm, am, side) != part) continue;
                const auto a = corner(i, j), b = corner(i + 1, j), c = corner(i, j + 1), d = corner(i + 1, j + 1);
                m.triangle(a, b, c);
                m.triangle(b, d, c);
            }
        // Caps over what is left open at the nose and the tail (a tailgate takes the tail's).
        const bool frontCap = part == BodyPart::Body, rearCap = p_.hatch ? part == BodyPart::Trunk : part == BodyPart::Body;
        if (frontCap || rearCap) {
            for (bool atFront : {true, false}) {
                if (atFront ? !frontCap : !rearCap) continue;
                const float z = atFront ? front : rear;
                const glm::vec3 n(0, 0, atFront ? 1.0f : -1.0f);
                // The end sections still have 55% of their width, so each half is closed by a fan
                // with its own vertices and a flat normal.
                const auto centre = m.vertex({0.0f, section(z).centre, z}, n);
                std::uint32_t previous = 0;
                for (std::size_t j = 0; j < as.size(); ++j) {
                    const auto v = m.vertex(lower(z, as[j], side), n);
                    if (j > 0) m.triangle(centre, previous, v);
                    previous = v;
                }
            }
        }
        // The glasshouse: a grid over (z, share of its half section).
        const std::vector<float> zu = samples(p_.rearWindowBase, p_.windscreenBase, 0.03f,
                                              {p_.roofFront, p_.roofRear, p_.pillarB - 0.05f, p_.pillarB + 0.05f, p_.roofRear - 0.12f,
                                               p_.rearDoor.first + 0.05f});
        const std::vector<float> ss = samples(0.0f, 1.0f, 0.05f, {kSideShare, kSideShare + 0.07f});
        std::map<std::pair<std::size_t, std::size_t>, std::uint32_t> madeUpper;
        const auto upperCorner = [&](std::size_t i, std::size_t j) {
            auto [it, fresh] = madeUpper.emplace(std::pair{i, j}, 0u);
            if (!fresh) return it->second;
            const float z = zu[i], s = ss[j], e = 1e-3f;
            const glm::vec3 p = upper(z, s, side);
            const glm::vec3 dz = upper(std::min(z + e, p_.windscreenBase), s, side) - upper(std::max(z - e, p_.rearWindowBase), s, side);
            const glm::vec3 ds = upper(z, std::min(s + e, 1.0f), side) - upper(z, std::max(s - e, 0.0f), side);
            glm::vec3 n = glm::cross(dz, ds);
            const glm::vec3 inside(0.0f, topAt(z, 0.0f) - 0.3f, z);
            n = glm::length(n) > 1e-9f ? orient(glm::normalize(n), p, inside) : glm::normalize(p - inside);
            it->second = m.vertex(p, n);
            return it->second;
        };
        for (std::size_t i = 0; i + 1 < zu.size(); ++i)
            for (std::size_t j = 0; j + 1 < ss.size(); ++j) {
                const float zm = 0.5f * (zu[i] + zu[i + 1]), sm = 0.5f * (ss[j] + ss[j + 1]);
                if (upperPart(zm, sm, side) != part) continue;
                const auto a = upperCorner(i, j), b = upperCorner(i + 1, j), c = upperCorner(i, j + 1), d = upperCorner(i + 1, j + 1);
                if (glm::length(m.positions[a] - m.positions[c]) + glm::length(m.positions[b] - m.positions[d]) < 1e-4f) continue;
                m.triangle(a, b, c);
                m.triangle(b, d, c);
            }
    }
    return m;
}

MeshData Body::archLining(float axle) const {
    MeshData m;
    const float r = p_.archRadius - 0.005f;
    const float width = std::min(sideAt(axle + p_.archRadius, p_.wheelRadius + 0.1f), sideAt(axle - p_.archRadius, p_.wheelRadius + 0.1f)) - 0.01f;
    const int segments = 32;
    // From the sill on one side over the wheel to the sill on the other: nothing hangs below the body.
    const float start = std::asin(std::clamp((p_.sill + 0.01f - p_.wheelRadius) / r, -1.0f, 1.0f));
    for (int i = 0; i <= segments; ++i) {
        // By default `start` is asin((0.31 - 0.335) / 0.405), about -0.06, so the arc begins and
        // ends a little below the wheel's centre and spans pi + 0.12.
        const float t = start + (glm::pi<float>() - 2.0f * start) * static_cast<float>(i) / segments;
        const glm::vec3 radial(0.0f, std::sin(t), std::cos(t));
        for (float x : {-width, width}) m.vertex(glm::vec3(x, p_.wheelRadius, axle) + radial * r, -radial);
    }
    for (int i = 0; i < segments; ++i) {
        // Each step above added two vertices, x = -width first, so quad i uses 2i to 2i + 3; this
        // needs vertex() to number from 0 in call order.
        const auto a = static_cast<std::uint32_t>(2 * i);
        m.triangle(a, a + 1, a + 2);
        m.triangle(a + 1, a + 3, a + 2);
    }
    return m;
}

}  // namespace DemoCars
