#pragma once
// The rendering layer's entry to the device: which GfxDevice the frame draws on (set by whoever starts
// the device; the Player's rendering uses it), the per-frame immediate draws that go through the
// ordinary renderer passes of every camera, and command buffers run at once outside any frame's
// context. Main thread only.

#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Bounds.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Image.h"
#include "platform/render/RenderTargetIdentifier.h"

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

    // Reads one level of a texture (its face, mip and slice) or the screen back now: RGBA8, or RGBA32F
    // for float targets, bottom row first. Temporary targets are read inside their frame with
    // CommandBuffer::readPixels instead. An empty image when it cannot be read (logged).
    static Gfx::Image readPixels(const RenderTargetIdentifier& target);
    // The same, written as an 8-bit PNG (float channels clamped); false with `error` set on failure.
    static bool saveToPng(const RenderTargetIdentifier& target, const std::filesystem::path& path, std::string& error);
};

}  // namespace Platform
