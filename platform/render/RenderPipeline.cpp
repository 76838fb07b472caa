/*
 * Passes the four protected helpers on to the matching events of RenderPipelineManager, with the
 * same context and cameras. Handlers are stored there, not in the pipeline, and nothing here
 * checks that each begin is followed by its end: that pairing is up to the deriving pipeline.
 */
#include "platform/render/RenderPipeline.h"

#include "platform/render/RenderPipelineManager.h"

namespace Platform {

RenderPipeline::~RenderPipeline() = default;

void RenderPipeline::beginFrameRendering(RenderContext& context, const std::vector<Camera*>& cameras) {
    RenderPipelineManager::beginFrameRendering().raise(context, cameras);
}
void RenderPipeline::endFrameRendering(RenderContext& context, const std::vector<Camera*>& cameras) {
    RenderPipelineManager::endFrameRendering().raise(context, cameras);
}
void RenderPipeline::beginCameraRendering(RenderContext& context, Camera& camera) {
    RenderPipelineManager::beginCameraRendering().raise(context, camera);
}
void RenderPipeline::endCameraRendering(RenderContext& context, Camera& camera) {
    RenderPipelineManager::endCameraRendering().raise(context, camera);
}

}  // namespace Platform
