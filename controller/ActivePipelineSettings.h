#pragma once
// Where the car finds the render pipeline settings in use, to set the car pipeline's rendering-layer
// masks for the ceiling fade: the render loop's active pipeline asset when that is the car pipeline's
// settings. The car pipeline's settings are not yet a render-loop pipeline asset, so until they are,
// whoever starts the pipeline may also name its settings here; the render loop's asset wins when it is
// the car pipeline's. Main thread only.

#include "car_rp/CarPipelineAsset.h"
#include "platform/core/Object.h"

namespace Controller::ActivePipelineSettings {

// The settings asset the running pipeline was made from, or none. Held weakly: the owner keeps it.
void set(Platform::Object* settings);
Platform::Object* get();
// The active car pipeline settings: the render loop's active asset when it is a CarPipelineAsset, else
// the settings named with set() when they are; nullptr otherwise.
CarRP::CarPipelineAsset* carPipelineAsset();

}  // namespace Controller::ActivePipelineSettings
