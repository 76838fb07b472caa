/*
 * Fills a texture with an orthographic render and hands it, with its world-to-texture matrix, to
 * the particle shaders. render() hooks beginContextRendering to the begin-of-frame event; that
 * callback culls, draws opaque then transparent objects into `rt`, and process() writes the
 * texture into the property block. One camera serves all sources, so each use calls placeCamera
 * first to overwrite the pose, mask and target that another source may have left.
 */
#include "showroom/particle_gpu/DataCameraRender.h"

#include "platform/core/Color.h"
#include "platform/core/PropertyId.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderPipelineManager.h"
#include "showroom/particle_gpu/Func.h"
#include "showroom/xrp/CommandBufferPool.h"
#include "showroom/xrp/XCameraConfig.h"
#include "showroom/xrp/XPipeline.h"

namespace ParticleGPU {
namespace {

// The hidden object of the shared render camera: outside every scene (so never saved), for the run.
std::unique_ptr<Platform::SceneObject>& cameraObject() {
    static std::unique_ptr<Platform::SceneObject> object;
    return object;
}

}  // namespace

DataCameraRender::DataCameraRender() = default;

DataCameraRender::~DataCameraRender() {
    // Covers destruction without dispose, as the hook's lambda captures this.
    if (hook_) Platform::RenderPipelineManager::beginFrameRendering().remove(hook_);
}

// Later calls return the same camera. The settings made here are common to all sources;
// placeCamera sets those that differ.
Platform::Camera* DataCameraRender::sharedCamera() {
    auto& object = cameraObject();
    if (!object) {
        object = std::make_unique<Platform::SceneObject>("CameraRender");
        auto* camera = object->addComponent<Platform::Camera>();
        camera->setOrthographic(true);
        camera->setNearClipPlane(0.0f);
        camera->setEnabled(false);
    }
    return object->getComponent<Platform::Camera>();
}

void DataCameraRender::setup(AParticle* owner) {
    AData::setup(owner);
    propertyTex_ = Platform::PropertyId::of("tex" + key);
    propertyMtx_ = Platform::PropertyId::of("mtx" + key);
    sharedCamera();
    // A texture already in `rt` is kept, so size, format, depth and the sampling modes count only
    // when a new one is made.
    if (!rt) {
        Platform::RenderTextureDescriptor desc(size.x, size.y, format, depth);
        rt = std::make_shared<Platform::RenderTexture>(desc, "CameraRender_" + key);
        rt->setFilterMode(filterMode);
        rt->setWrapMode(wrapMode);
        rt->create();
    }
    if (autoRender) render();
}

void DataCameraRender::render() {
    if (isRendering_) return;
    isRendering_ = true;
    hook_ = Platform::RenderPipelineManager::beginFrameRendering().add(
        [this](Platform::RenderContext& context, const std::vector<Platform::Camera*>& cameras) {
            beginContextRendering(context, cameras);
        });
}

void DataCameraRender::placeCamera() const {
    Platform::Camera* camera = sharedCamera();
    camera->transform()->setPosition(position);
    camera->transform()->setRotation(rotation);
    camera->setCullingMask(static_cast<std::uint32_t>(cullingMask));
    // The orthographic size is half the view height: a scale.z of 10 gives 5.
    camera->setOrthographicSize(scale.z / 2.0f);
    camera->setFarClipPlane(scale.y);
    camera->setTargetTexture(rt);
}

void DataCameraRender::beginContextRendering(Platform::RenderContext& context, const std::vector<Platform::Camera*>&) {
    if (!pipeline_) pipeline_ = dynamic_cast<XRP::XPipeline*>(Platform::RenderPipelineManager::currentPipeline());
    // Returning here leaves the hook in place, so a one-shot render waits for a later frame
    // instead of being lost.
    if (!pipeline_ || pipeline_ != Platform::RenderPipelineManager::currentPipeline()) return;
    placeCamera();
    Platform::Camera& camera = *sharedCamera();
    Platform::CullingParameters parameters;
    if (camera.tryGetCullingParameters(parameters)) {
        auto cmd = XRP::CommandBufferPool::Get("CameraRender");
        context.setupCameraProperties(camera);
        cmd->setRenderTarget(rt);
        cmd->clearRenderTarget(true, true, Platform::Color(0.0f, 0.0f, 0.0f, 0.0f));
        const Platform::CullingResults cull = context.cull(parameters);
        if (!cameraConfig_) cameraConfig_ = XRP::XCameraConfig::create(*pipeline_, camera);
        pipeline_->RenderOpaque(*cmd, context, *cameraConfig_, cull, XRP::XPipeline::allLayers);
        pipeline_->RenderTransparent(*cmd, context, *cameraConfig_, cull, XRP::XPipeline::allLayers);
        context.executeCommandBuffer(*cmd);
        XRP::CommandBufferPool::Release(std::move(cmd));
    }
    // Read at each callback, so clearing autoRender on a running source stops it after this
    // render. A one-shot request also ends here when no culling parameters were available and
    // nothing was drawn.
    if (!autoRender) {
        Platform::RenderPipelineManager::beginFrameRendering().remove(hook_);
        hook_ = 0;
        isRendering_ = false;
    }
}

void DataCameraRender::process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) {
    if (rt) block.setTexture(propertyTex_, std::static_pointer_cast<Platform::Texture>(rt));
    if (type == valueUpdateType) {
        // The matrix is read from the shared camera, so this source's pose must be restored first.
        // AParticle passes Static or Dynamic, so a source left at Const gets no matrix.
        placeCamera();
        block.setMatrix(propertyMtx_, Func::GetMtxWorld2Texture(*sharedCamera()));
    }
}

// Cancels a scheduled render but keeps `rt`, which a new setup then reuses.
void DataCameraRender::dispose() {
    if (hook_) Platform::RenderPipelineManager::beginFrameRendering().remove(hook_);
    hook_ = 0;
    isRendering_ = false;
}

}  // namespace ParticleGPU
