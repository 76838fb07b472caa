/*
 * Records camera setups and render commands in one pending list, then replays it through the
 * encoder at submit() and hands the resulting stream to the device. Culling runs at once and
 * returns a snapshot of the visible objects, which drawRenderers() turns into a list command. The
 * frame brackets flush pending work first, so that nothing crosses a frame boundary.
 */
#include "platform/render/RenderContext.h"

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/ImmediateDrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShaderGlobals.h"

namespace Platform {

bool intersectsFrustum(const Bounds& bounds, const std::array<glm::vec4, 6>& planes) {
    for (const auto& p : planes) {
        const glm::vec3 n(p);
        // The planes face inwards, and the last term is the box's reach along the normal. For
        // plane (1, 0, 0, 0) and centre x = -2, reach 1 gives -1, outside, while reach 3 gives 1,
        // kept. A box that lies beyond a corner yet behind no single plane is also kept.
        if (glm::dot(n, bounds.center) + p.w + glm::dot(glm::abs(n), bounds.extents) < 0.0f) return false;
    }
    return true;
}

RenderContext::RenderContext(Gfx::GfxDevice& device) : RenderContext(device, ShaderGlobals::global()) {}

RenderContext::RenderContext(Gfx::GfxDevice& device, ShaderGlobals& globals) : device_(device), encoder_(device, globals) {}

RenderContext::~RenderContext() = default;

void RenderContext::setupCameraProperties(const Camera& camera) {
    CameraSetup s;
    // Camera values are read now, not at submit, so one camera can be moved and set up again
    // within the same submit.
    s.view = camera.worldToCameraMatrix();
    s.projection = camera.projectionMatrix();
    s.position = camera.transform() ? camera.transform()->position() : glm::vec3(0.0f);
    s.nearClip = camera.nearClipPlane();
    s.farClip = camera.farClipPlane();
    s.target = camera.targetTexture();
    pending_.emplace_back(std::move(s));
}

CullingResults RenderContext::cull(const CullingParameters& parameters) const {
    auto objects = std::make_shared<std::vector<VisibleObject>>();
    // Stays null when there is no camera or it has no scene object; renderers of any scene then
    // pass.
    const Scene* scene = parameters.camera && parameters.camera->sceneObject() ? parameters.camera->sceneObject()->scene() : nullptr;
    for (const MeshRenderer* r : MeshRenderer::all()) {
        if (!r->mesh() || !r->isActiveAndEnabled()) continue;
        if (scene && r->sceneObject()->scene() != scene) continue;
        const int layer = r->layer();
        // Each layer is one bit of the mask: layer 3 tests bit value 8.
        if (!(parameters.cullingMask & (1u << layer))) continue;
        const glm::mat4 matrix = r->localToWorldMatrix();
        // Built from the matrix already at hand instead of calling bounds(), which would fetch it
        // again.
        const Bounds world = transformBounds(r->mesh()->bounds(), matrix);
        if (!intersectsFrustum(world, parameters.planes)) continue;
        VisibleObject o;
        o.mesh = r->mesh();
        // Takes the shared list, as materials() would make private copies of each material just by
        // culling.
        o.materials = r->sharedMaterials();
        o.localToWorld = matrix;
        o.worldBounds = world;
        o.layer = layer;
        o.renderingLayerMask = r->renderingLayerMask();
        o.block = r->propertyBlock();
        o.name = r->sceneObject()->name();
        objects->push_back(std::move(o));
    }
    // Immediate draws come after the renderers. One without a camera is meant for all cameras, and
    // no scene test applies to them.
    for (const auto& e : Graphics::drawList().entries()) {
        if (e.camera && e.camera != parameters.camera) continue;
        if (!(parameters.cullingMask & (1u << (e.object.layer & 31)))) continue;
        if (!intersectsFrustum(e.object.worldBounds, parameters.planes)) continue;
        objects->push_back(e.object);
    }
    CullingResults out;
    out.parameters = parameters;
    out.objects = std::move(objects);
    return out;
}

void RenderContext::drawRenderers(const CullingResults& culling, const DrawingSettings& drawing, const FilteringSettings& filtering) {
    // The list is created now from the given results, but encoded at submit in its place among the
    // other work.
    pending_.emplace_back(RenderCommand::Any(RenderCommand::DrawRendererList{RendererList::create(culling, drawing, filtering)}));
}

void RenderContext::executeCommandBuffer(const CommandBuffer& buffer) {
    for (const auto& c : buffer.commands()) pending_.emplace_back(c);
}

void RenderContext::submit() {
    for (const auto& work : pending_) {
        if (auto camera = std::get_if<CameraSetup>(&work)) encoder_.setupCamera(*camera);
        else encoder_.encode(std::get<RenderCommand::Any>(work));
    }
    pending_.clear();
    auto stream = encoder_.take();
    // With nothing encoded the device is not called.
    if (!stream.empty()) device_.submit(stream);
}

void RenderContext::beginFrame(std::uint64_t frame) {
    // Leftover work is sent before the marker, so it stays ahead of the new frame. The marker
    // itself waits in the encoder's stream for the next submit.
    submit();
    encoder_.stream().emplace_back(Gfx::cmd::BeginFrame{frame});
}

void RenderContext::endFrame(bool present) {
    submit();
    // Runs after the last pending work is encoded and before the EndFrame marker, so anything it
    // adds to the stream still belongs to this frame.
    encoder_.endFrame();
    auto& stream = encoder_.stream();
    stream.emplace_back(Gfx::cmd::EndFrame{});
    if (present) stream.emplace_back(Gfx::cmd::Present{});
    device_.submit(encoder_.take());
}

}  // namespace Platform
