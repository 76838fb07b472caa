#pragma once
// Base of a scriptable render pipeline: once per frame the render loop hands it a render context and
// the cameras to draw, in render order. Pipelines raise the frame and camera events around their work
// through the helpers here, so that other code (particles, camera renders) can hook in. Main thread only.

#include <vector>

namespace Platform {

class Camera;
class RenderContext;

class RenderPipeline {
public:
    virtual ~RenderPipeline();

    virtual void render(RenderContext& context, const std::vector<Camera*>& cameras) = 0;

    // Asked after render(): false when the frame drew nothing new for the screen, so that the render loop
    // does not present it and the last presented picture stays on screen.
    virtual bool presentFrame() const { return true; }

    // Called once when the pipeline is replaced or the render loop stops.
    virtual void dispose() { disposed_ = true; }
    bool disposed() const { return disposed_; }

protected:
    static void beginFrameRendering(RenderContext& context, const std::vector<Camera*>& cameras);
    static void endFrameRendering(RenderContext& context, const std::vector<Camera*>& cameras);
    static void beginCameraRendering(RenderContext& context, Camera& camera);
    static void endCameraRendering(RenderContext& context, Camera& camera);

private:
    bool disposed_ = false;
};

}  // namespace Platform
