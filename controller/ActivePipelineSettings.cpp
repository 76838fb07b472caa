/*
 * Finds the car pipeline settings from the render loop's active asset or, failing that, from the
 * reference kept by set().
 */
#include "controller/ActivePipelineSettings.h"

#include "platform/render/RenderPipelineAsset.h"
#include "platform/render/RenderPipelineManager.h"

namespace Controller::ActivePipelineSettings {
namespace {

// Written and read on the main thread only.
Platform::Ref<Platform::Object>& active() {
    static Platform::Ref<Platform::Object> settings;
    return settings;
}

}  // namespace

void set(Platform::Object* settings) { active().reset(settings); }

Platform::Object* get() { return active().get(); }

CarRP::CarPipelineAsset* carPipelineAsset() {
    // The cast gives null for a missing asset and for one of another type; both fall through to
    // the stored reference.
    if (auto* fromLoop = dynamic_cast<CarRP::CarPipelineAsset*>(Platform::RenderPipelineManager::activeAsset().get())) return fromLoop;
    return dynamic_cast<CarRP::CarPipelineAsset*>(active().get());
}

}  // namespace Controller::ActivePipelineSettings
