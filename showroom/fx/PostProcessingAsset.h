#pragma once
// The effect stack the car pipeline runs between the scene and the overlay queue: an ordered list of
// modules around one uber pass. Phases: every enabled module's beforeUber; the uber draw from the scene
// colour into "_UberTex" (or straight into the destination when nothing follows); then the modules that
// write a pass of their own (needWriteCache), ping-ponging between "_UberTex" and "_TempTex", the last
// one writing the destination. Passes flagged for clipping draw only inside the render proxies' screen
// rectangle.
//
// The render state below is static and valid during one render() call; render() is not reentrant.
// Main loop only.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "showroom/fx/AModule.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "platform/render/RenderTextureDescriptor.h"
#include "platform/render/Shader.h"

namespace Platform {
class Camera;
class CommandBuffer;
}  // namespace Platform

namespace FX {

class PostProcessingAsset : public Platform::Object {
public:
    std::string typeName() const override { return "PostProcessingAsset"; }
    void fields(Platform::FieldVisitor& v) override;

    // Runs the stack from `src` to `dst` (they may name the same target). `desc` is the camera's
    // intermediate-target description; its size and format set the stack's temporaries.
    void render(Platform::CommandBuffer& cmd, Platform::Camera& cam, const Platform::RenderTextureDescriptor& desc,
                const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst, bool isVR);
    // Sets the enabled modules up once (again on every call while matUber is missing).
    void init();
    // The next render or getModule sets every enabled module up again.
    void reset() { isInit = false; }
    // init(), then the first listed module whose type is exactly T, or nullptr.
    template <class T>
    std::shared_ptr<T> getModule() {
        init();
        for (const auto& module : modules)
            if (module && typeid(*module) == typeid(T)) return std::static_pointer_cast<T>(module);
        return nullptr;
    }
    // Fills what lies outside the clip rectangle of the pass that writes `dst`: the clip colour when the
    // uber pass clips, else the uber result when an after-uber writer clips, else nothing. True when it
    // wrote `dst`: a clipped pass into `dst` after it must then load its colour (render() sees to that).
    bool fillBGForClip(bool isAfterUberClip, const Platform::RenderTargetIdentifier& dst);
    // The plain copy material, made on first use from shaderCopy (nullptr without one).
    const std::shared_ptr<Platform::Material>& matCopy();

    bool enable = true;
    bool isUberClip = false;
    // 8-bit RGBA, each channel 0-255.
    std::array<std::uint32_t, 4> colorClipFill{255, 255, 255, 255};
    std::shared_ptr<Platform::Material> matUber;
    std::shared_ptr<Platform::Shader> shaderCopy;
    // Clip shrink counter of the render in progress; 0 at the start of every render.
    std::int32_t clipLevel = 0;
    std::vector<std::shared_ptr<AModule>> modules;
    bool isInit = false;

    // --- the render in progress (static, shared by every stack and module) ---
    static Platform::Camera* cam;
    static Platform::CommandBuffer* cmd;
    static glm::ivec2 size;
    // Format of the stack's temporary targets: 8-bit RGBA with sRGB encoding.
    static Platform::Gfx::Format format;
    // The source description's colour format.
    static Platform::Gfx::Format formatHDR;
    // The source description's sample count (1 without multisampling).
    static int samples;
    // (xMin, yMin, xMax, yMax) in 0..1 screen units, origin at the bottom left.
    static glm::vec4 rectRenderClip;
    static bool isVR;
    // Colour load action of the next blit: load when true, don't-care when false.
    static bool isLoadSrc;

private:
    std::shared_ptr<Platform::Material> matCopy_;
};

}  // namespace FX
