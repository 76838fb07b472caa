#pragma once
// Where the car finds the render pipeline settings in use, to set the car pipeline's rendering-layer
// masks for the ceiling fade. The platform has no accessor for the active pipeline settings yet; until
// it has, whoever starts the pipeline names its settings asset here, and this is the one place to
// switch over. Main thread only.

#include "car_rp/CarPipelineAsset.h"
#include "platform/core/Object.h"

namespace Controller::ActivePipelineSettings {

// The settings asset the running pipeline was made from, or none. Held weakly: the owner keeps it.
void set(Platform::Object* settings);
Platform::Object* get();
// The active settings when they are the car pipeline's, else nullptr.
CarRP::CarPipelineAsset* carPipelineAsset();

}  // namespace Controller::ActivePipelineSettings
