#pragma once
// The settings object a pipeline is created from. Making an asset the active one has the render loop
// create its pipeline before the next frame. Main thread only.

#include <memory>

#include "platform/core/Object.h"

namespace Platform {

class RenderPipeline;

class RenderPipelineAsset : public Object {
public:
    using Object::Object;
    std::string typeName() const override { return "RenderPipelineAsset"; }

    virtual std::unique_ptr<RenderPipeline> createPipeline() = 0;
};

}  // namespace Platform
