#pragma once
// Places a renderer's instances on a grid of square cells on the floor plane y = floorY, inside the part
// of the camera's view that sees the floor: a wedge aligned to the nearest 45° direction, widening by q
// cells per row. Sets "idOffset", "paramFillGrid0/1", "numCell" on the system's block and the instance
// count (far − near cells) of `render`, or of every renderer when `render` is unset. Recomputes only
// when the camera moved, its field of view changed or a game camera was resized. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "showroom/particle_gpu/AExtend.h"

namespace Platform {
class Camera;
}

namespace ParticleGPU {
class ARender;
}

namespace ParticleGPU::Basic {

class ExtendFillGridXZ : public AExtend {
public:
    // The grid's shader property identifiers.
    struct Props {
        static const int cellSize, idOffset, numCell, paramFillGrid0, paramFillGrid1;
    };

    ~ExtendFillGridXZ() override;
    std::string typeName() const override { return "ExtendFillGridXZ"; }
    void fields(Platform::FieldVisitor& v) override;
    ParamState state() const override { return ParamState::All; }
    void setup(AParticle* owner) override;
    void process(ParamState pass) override;
    void dispose() override;

    // Cells of a wedge with `ratio` cells of widening per row, up to row round(depth): d·(d+1)·ratio,
    // both roundings to the nearest, ties to even.
    static int calcNum(float depth, float ratio);
    // The horizontal angle between the near-edge rays (degrees) and the floor's depth range along the
    // direction (cos r, sin r) in (x, z), from frustumCorners.
    static void calcRangeParam(const glm::vec3& position, float floorY, float r, float& fovH, glm::vec2& depthRange);
    // The four corner directions (bottom-left, top-left, top-right, bottom-right) of `camera`'s view at
    // distance 1, normalised, in world space.
    static std::array<glm::vec3, 4> cornerDirections(const Platform::Camera& camera);
    // The instance count the last computation gave.
    int instanceCount() const { return instanceCount_; }
    float rotRadianAligned() const { return rotRadianAligned_; }

    std::shared_ptr<ARender> render;
    float floorY = 0.0f;
    float extendStep = 2.0f;
    float extendFov = 0.1f;
    float cellSize = 0.1f;
    glm::vec2 depthClip{0.0f, 30.0f};
    glm::vec4 paramFillGrid0{0.0f};
    glm::vec4 paramFillGrid1{0.0f};
    glm::vec3 pos{0.0f};
    float fov = 0.0f;
    glm::vec2 depthRange{-1.0f, 10000.0f};
    bool isDirty = true;
    float depthScale = 0.0f;
    // Shared by every grid: the corners of the last computation.
    static std::array<glm::vec3, 4> frustumCorners;

private:
    std::uint64_t resizeHandler_ = 0;
    int instanceCount_ = 0;
    float rotRadianAligned_ = 0.0f;
};

}  // namespace ParticleGPU::Basic
