#pragma once
// Per-camera state of the base pipeline: the description of the camera's intermediate colour target
// and whether this frame draws through it. Made on a camera's first frame (create() builds the
// description, runs update() and raises XPipeline::onResize once) and updated by the pipeline every
// later frame. Main loop only.

#include <memory>

#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTextureDescriptor.h"
#include "showroom/xrp/XPipelineAsset.h"

namespace XRP {

class XPipeline;

class XCameraConfig {
public:
    // A config for `camera` with update() run and onResize raised.
    static std::unique_ptr<XCameraConfig> create(XPipeline& pipeline, Platform::Camera& camera);
    virtual ~XCameraConfig() = default;

    // Sample count from the asset (1 when the camera does not allow MSAA), whether the intermediate
    // target is needed, and the size: a changed camera size is copied and raises onResize.
    virtual void update();
    // The base config always runs post-processing where a pipeline offers it.
    virtual bool isPostFX() const { return true; }

    // A game camera (not an editor, preview or reflection camera).
    bool isGameView() const;

    std::shared_ptr<XPipelineAsset> asset;
    Platform::RenderTextureDescriptor rtDesc;
    Platform::Ref<Platform::Camera> camera;
    bool isUseRT = false;

protected:
    // Builds rtDesc at the camera's pixel size; create() (or a derived factory) then calls initialize().
    XCameraConfig(XPipeline& pipeline, Platform::Camera& camera);
    // update() (the replaceable one), then onResize(camera).
    void initialize();
    // Raises XPipeline::onResize for this config's camera.
    void raiseResize();
};

}  // namespace XRP
