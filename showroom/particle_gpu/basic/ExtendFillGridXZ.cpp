/*
 * Works out which floor cells the camera can see and turns them into an instance count and shader
 * parameters. process casts the view's corner rays onto the floor, snaps the heading to 45° steps,
 * derives a widening ratio q from the horizontal angle, and counts the cells between the near and
 * far depth. The results stay in force until the camera position, the field of view or isDirty
 * calls for a new computation.
 */
#include "showroom/particle_gpu/basic/ExtendFillGridXZ.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/PropertyId.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "showroom/particle_gpu/AParticle.h"
#include "showroom/tools/MathEx.h"
#include "showroom/xrp/XPipeline.h"

namespace ParticleGPU::Basic {
namespace {

glm::vec3 normalizedOrZero(const glm::vec3& v) {
    const float length = glm::length(v);
    return length < 1e-5f ? glm::vec3(0.0f) : v / length;
}

glm::vec2 normalizedOrZero(const glm::vec2& v) {
    const float length = glm::length(v);
    return length < 1e-5f ? glm::vec2(0.0f) : v / length;
}

// Ties to even, as the default floating-point rounding mode does.
float roundEven(float v) { return std::nearbyint(v); }

}  // namespace

const int ExtendFillGridXZ::Props::cellSize = Platform::PropertyId::of("cellSize");
const int ExtendFillGridXZ::Props::idOffset = Platform::PropertyId::of("idOffset");
const int ExtendFillGridXZ::Props::numCell = Platform::PropertyId::of("numCell");
const int ExtendFillGridXZ::Props::paramFillGrid0 = Platform::PropertyId::of("paramFillGrid0");
const int ExtendFillGridXZ::Props::paramFillGrid1 = Platform::PropertyId::of("paramFillGrid1");

std::array<glm::vec3, 4> ExtendFillGridXZ::frustumCorners{};

// The resize handler captures this, so it must be removed before the object goes away.
ExtendFillGridXZ::~ExtendFillGridXZ() { dispose(); }

void ExtendFillGridXZ::setup(AParticle* owner) {
    AExtend::setup(owner);
    // A repeated setup keeps the existing handler instead of adding a second one.
    if (!resizeHandler_)
        resizeHandler_ = XRP::XPipeline::onResize.add([this](Platform::Camera* camera) {
            if (camera && camera->cameraType() == Platform::CameraType::Game) isDirty = true;
        });
    isDirty = true;
    if (owner->mpb) owner->mpb->setFloat(Props::cellSize, cellSize);
}

void ExtendFillGridXZ::dispose() {
    if (resizeHandler_) XRP::XPipeline::onResize.remove(resizeHandler_);
    resizeHandler_ = 0;
}

int ExtendFillGridXZ::calcNum(float depth, float ratio) {
    const float d = roundEven(depth);
    // Depth 2.6 with ratio 0.5 rounds to d = 3 and gives 3 * 4 * 0.5 = 6 cells; depth 2.5 ties to
    // d = 2 and gives 3.
    return static_cast<int>(roundEven(d * (d + 1.0f) * ratio));
}

std::array<glm::vec3, 4> ExtendFillGridXZ::cornerDirections(const Platform::Camera& camera) {
    const float h = std::tan(glm::radians(camera.fieldOfView()) * 0.5f);
    const float w = h * camera.aspect();
    const glm::quat rotation = camera.transform()->rotation();
    const std::array<glm::vec3, 4> local{glm::vec3(-w, -h, 1.0f), glm::vec3(-w, h, 1.0f), glm::vec3(w, h, 1.0f),
                                         glm::vec3(w, -h, 1.0f)};
    std::array<glm::vec3, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) out[i] = rotation * normalizedOrZero(local[i]);
    return out;
}

// Reads the static frustumCorners, which another grid may have overwritten, so the caller must
// fill it for its own camera just before this call.
void ExtendFillGridXZ::calcRangeParam(const glm::vec3& position, float floorY, float r, float& fovH, glm::vec2& depthRange) {
    const glm::vec2 axis(std::cos(r), std::sin(r));
    // Offset along the axis of the ray's floor hit, when it hits in front of the camera.
    const auto hit = [&](const glm::vec3& dir, float& offset) {
        // A ray almost parallel to the floor has no usable hit, and the division below would blow
        // up.
        if (std::abs(dir.y) < 1e-6f) return false;
        const float t = (floorY - position.y) / dir.y;
        // With the camera at height 2, the floor at 0 and dir.y = -0.5, t is 4. A ray pointing
        // away from the floor gives a negative t and counts as a miss.
        if (!(t > 0.0f)) return false;
        const glm::vec3 h = position + dir * t;
        offset = glm::dot(glm::vec2(h.x - position.x, h.z - position.z), axis);
        return true;
    };
    // From above the floor the bottom corner rays land nearest; from below it the top ones do, so
    // the pairs change places.
    const bool above = position.y > floorY;
    const glm::vec3& nearA = above ? frustumCorners[0] : frustumCorners[1];
    const glm::vec3& nearB = above ? frustumCorners[3] : frustumCorners[2];
    const glm::vec3& farA = above ? frustumCorners[1] : frustumCorners[0];
    const glm::vec3& farB = above ? frustumCorners[2] : frustumCorners[3];
    float o0 = 0.0f, o1 = 0.0f, o2 = 0.0f, o3 = 0.0f;
    const bool nearHits = hit(nearA, o0) && hit(nearB, o1);
    depthRange.x = nearHits ? std::max(0.0f, std::min(o0, o1)) : 0.0f;
    const bool farHits = nearHits && hit(farA, o2) && hit(farB, o3);
    // If a far ray misses, the view reaches the horizon; the large value stands for no limit and
    // depthClip.y cuts it later.
    depthRange.y = farHits ? std::max(o2, o3) : 100000.0f;
    const glm::vec2 a(nearA.x, nearA.z);
    const glm::vec2 b(nearB.x, nearB.z);
    const float lengths = glm::length(a) * glm::length(b);
    // Rounding can push the cosine slightly past 1, where acos gives NaN, hence the clamp. A ray
    // pair with no horizontal part gives angle 0.
    fovH = lengths < 1e-15f ? 0.0f : glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

void ExtendFillGridXZ::process(ParamState) {
    if (!particle) return;
    Platform::Camera* camera = particle->isProcessPerCamera ? particle->cam : Platform::Camera::main();
    if (!camera) return;
    const glm::vec3 position = camera->transform()->position();
    const glm::vec3 d = position - pos;
    // The distance is squared, so 1e-10 means a move of 1e-5 units. Returning here leaves the last
    // count and block values as they are.
    if (glm::dot(d, d) < 1e-10f && camera->fieldOfView() == fov && !isDirty) return;

    frustumCorners = cornerDirections(*camera);
    pos = position;
    fov = camera->fieldOfView();

    // Converts yaw, where 0 faces +z, to an angle in the (x, z) plane, where 0 faces +x. Yaw 30
    // gives 60, which the rounding below snaps to 45.
    float a = Tools::MathEx::RepeatAngle(90.0f - camera->transform()->eulerAngles().y, -22.5f, 337.5f);
    const glm::vec3 forward = camera->transform()->forward();
    const glm::vec2 f = normalizedOrZero(glm::vec2(forward.x, forward.z));
    rotRadianAligned_ = glm::radians(roundEven(a / 45.0f) * 45.0f);

    float fovH = 0.0f;
    calcRangeParam(pos, floorY, rotRadianAligned_, fovH, depthRange);
    // The floor of 18 degrees keeps q above zero, so 1 / q below stays finite. An angle of 60 with
    // extendFov 0.1 becomes 66.
    const float m = std::max(fovH * (1.0f + extendFov), 18.0f);

    // The origin cell lies extendStep cells behind the camera. At x = 1.03, facing +x with cell
    // size 0.1 and step 2, it is floor(0.83 / 0.1) = 8.
    const glm::vec4 idOffset(std::floor((pos.x - f.x * cellSize * extendStep) / cellSize),
                             std::floor((pos.z - f.y * cellSize * extendStep) / cellSize), 0.0f, 0.0f);
    while (a > 67.5f) a -= 90.0f;
    float q = m / 90.0f;
    float t = 0.0f;
    // By now a is folded to at most 67.5, so this one test separates the diagonal headings from
    // those along an axis.
    if (std::abs(a - 45.0f) < 22.5f) {
        q = q / 2.0f;
        // w is the deviation from the snapped heading, from -1 to 1: a = 45 gives 0 and a = 60
        // gives about 0.67.
        const float w = std::clamp((a - 22.5f) / 45.0f, 0.0f, 1.0f) * 2.0f - 1.0f;
        t = std::sqrt(q) * w * 0.82f / 1.414f + 0.5f;
        q = q * (q * q * std::abs(w) * 0.4f + 1.0f);
        paramFillGrid1 = glm::vec4(0.70710677f, 1.4142135f, -0.70710677f, 0.0f);
        // Diagonal rows of square cells lie closer together by the square root of 2, so the same
        // depth holds more rows: about 14.1 per unit at cell size 0.1, against 10 along an axis.
        depthScale = 1.414f / cellSize;
    } else {
        const float w = std::clamp((a + 22.5f) / 45.0f, 0.0f, 1.0f) * 2.0f - 1.0f;
        t = std::sqrt(q) * w * 0.82f;
        q = q * (q * q * std::abs(w) * 0.4f + 1.0f);
        paramFillGrid1 = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
        depthScale = 1.0f / cellSize;
    }
    paramFillGrid0 = glm::vec4(rotRadianAligned_, t, q, 1.0f / q);
    isDirty = false;

    const int nearCells = calcNum(std::max(depthClip.x, depthRange.x) * depthScale, q);
    const int farCells = calcNum(std::min(depthRange.y, depthClip.y) * depthScale, q);
    // A near edge beyond the far clip, such as 40 against 30, would give a negative count, so it
    // becomes zero instances.
    instanceCount_ = std::max(farCells - nearCells, 0);
    if (render) {
        render->rangeInstance.y = instanceCount_;
    } else {
        for (const auto& r : particle->renders)
            if (r) r->rangeInstance.y = instanceCount_;
    }
    auto& block = *particle->mpb;
    block.setFloat(Props::cellSize, cellSize);
    block.setVector(Props::idOffset, idOffset);
    block.setVector(Props::paramFillGrid0, paramFillGrid0);
    block.setVector(Props::paramFillGrid1, paramFillGrid1);
    // This is the count up to the far edge, not the instance count; the two differ whenever near
    // rows are left out.
    block.setInt(Props::numCell, farCells);
}

}  // namespace ParticleGPU::Basic
