#pragma once
// The rendering layer's entry to the device: which GfxDevice the frame draws on (set by whoever starts
// the device; the Player's rendering uses it), the per-frame immediate draws that go through the
// ordinary renderer passes of every camera, and command buffers run at once outside any frame's
// context. Main thread only.

#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Bounds.h"
#include "platform/gfx/GfxTypes.h"

namespace Platform {

namespace Gfx {
class GfxDevice;
}
class Camera;
class CommandBuffer;
class ImmediateDrawList;
class Material;
class MaterialPropertyBlock;
class Mesh;

class Graphics {
public:
    // The device rendering goes to; nullptr when none was started. The caller keeps it alive while set.
    static Gfx::GfxDevice* device();
    static void setDevice(Gfx::GfxDevice* device);

    // Immediate draws for this frame: recorded now, drawn by every camera's renderer lists that accept
    // their layer and queue (only by `camera` when one is given), then forgotten after the frame.
    static void drawMesh(std::shared_ptr<Mesh> mesh, const glm::mat4& matrix, std::shared_ptr<Material> material,
                         int layer = 0, const Camera* camera = nullptr, int submesh = 0,
                         const MaterialPropertyBlock* block = nullptr);
    // `count` instances of one submesh; the shader reads its per-instance data by instance index.
    // `bounds` (world space) decides culling.
    static void drawMeshInstancedProcedural(std::shared_ptr<Mesh> mesh, int submesh, std::shared_ptr<Material> material,
                                            const Bounds& bounds, int count, const MaterialPropertyBlock* block = nullptr,
                                            int layer = 0, const Camera* camera = nullptr);
    // `vertexCount` vertices made by the vertex shader, `instanceCount` times.
    static void drawProcedural(std::shared_ptr<Material> material, const Bounds& bounds, Gfx::Topology topology,
                               int vertexCount, int instanceCount = 1, const Camera* camera = nullptr,
                               const MaterialPropertyBlock* block = nullptr, int layer = 0);

    static ImmediateDrawList& drawList();

    // Runs the buffer's commands on the device now, in a frame of their own when none is open, with the
    // process-wide globals. Nothing happens (one error) without a device.
    static void executeCommandBuffer(const CommandBuffer& buffer);
};

}  // namespace Platform
