/*
 * Runs the effect stack for one camera: render() publishes the frame's state in static members,
 * lets the enabled modules prepare, draws the uber pass and hands its result to the modules that
 * write passes of their own. The number of such writers picks the route: none ends with the uber
 * draw or a copy of it, one goes from "_UberTex" to the destination, more alternate between two
 * temporaries. isLoadSrc is set ahead of the writers' passes, since it decides whether pixels
 * outside a clip rectangle survive.
 */
#include "showroom/fx/PostProcessingAsset.h"

#include <algorithm>

#include "showroom/fx/Func.h"
#include "showroom/fx/Property.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/serialize/FieldVisitor.h"
#include "showroom/xrp/RenderProxyMgr.h"

namespace FX {

Platform::Camera* PostProcessingAsset::cam = nullptr;
Platform::CommandBuffer* PostProcessingAsset::cmd = nullptr;
glm::ivec2 PostProcessingAsset::size{0, 0};
Platform::Gfx::Format PostProcessingAsset::format = Platform::Gfx::Format::SRGB8A8;
Platform::Gfx::Format PostProcessingAsset::formatHDR = Platform::Gfx::Format::RGBA16F;
int PostProcessingAsset::samples = 1;
glm::vec4 PostProcessingAsset::rectRenderClip{0.0f, 0.0f, 1.0f, 1.0f};
bool PostProcessingAsset::isVR = false;
bool PostProcessingAsset::isLoadSrc = false;

void PostProcessingAsset::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "enable", enable);
    field(v, "isUberClip", isUberClip);
    field(v, "colorClipFill", colorClipFill);
    field(v, "matUber", matUber);
    field(v, "shaderCopy", shaderCopy);
    field(v, "modules", modules);
}

void PostProcessingAsset::init() {
    if (matUber && isInit) return;
    // Raised before the loop, so with matUber present a setup that calls getModule returns from
    // init() at once instead of recursing. A module enabled later is then not set up until reset()
    // clears the flag.
    isInit = true;
    for (const auto& module : modules)
        if (module && module->enable) module->setup(*this);
}

const std::shared_ptr<Platform::Material>& PostProcessingAsset::matCopy() {
    if (!matCopy_ && shaderCopy) matCopy_ = std::make_shared<Platform::Material>(shaderCopy, "FX Copy");
    return matCopy_;
}

bool PostProcessingAsset::fillBGForClip(bool isAfterUberClip, const Platform::RenderTargetIdentifier& dst) {
    if (isUberClip) {
        // Values above 255 are capped before scaling: 300 gives 1.0, 51 gives 0.2.
        const auto channel = [&](int i) { return static_cast<float>(std::min(colorClipFill[i], 255u)) / 255.0f; };
        Func::ClearRT(dst, Platform::Color(channel(0), channel(1), channel(2), channel(3)));
        return true;
    }
    if (!isAfterUberClip) return false;
    // The copy covers the whole target and needs nothing loaded, so the flag is lowered for it and
    // then put back.
    const bool load = isLoadSrc;
    isLoadSrc = false;
    Func::BlitWithClip(Platform::RenderTargetIdentifier(Property::_UberTex), dst, false, 0, matCopy(), 0);
    isLoadSrc = load;
    return true;
}

void PostProcessingAsset::render(Platform::CommandBuffer& buffer, Platform::Camera& camera,
                                 const Platform::RenderTextureDescriptor& desc, const Platform::RenderTargetIdentifier& src,
                                 const Platform::RenderTargetIdentifier& dst, bool vr) {
    using Platform::RenderTargetIdentifier;
    cam = &camera;
    cmd = &buffer;
    size = {desc.width, desc.height};
    formatHDR = desc.colorFormat;
    samples = std::max(1, desc.msaaSamples);
    format = Platform::Gfx::Format::SRGB8A8;
    isVR = vr;
    isLoadSrc = false;
    rectRenderClip = camera.cameraType() == Platform::CameraType::Game ? XRP::RenderProxyMgr::calcRange(camera)
                                                                         : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    clipLevel = 0;
    init();

    std::vector<AModule*> enabled;
    std::vector<AModule*> writers;
    bool anyClip = false;
    for (const auto& module : modules) {
        if (!module || !module->enable) continue;
        enabled.push_back(module.get());
        if (module->needWriteCache()) {
            writers.push_back(module.get());
            anyClip = anyClip || module->isClip;
        }
    }
    const int n = static_cast<int>(writers.size());

    for (AModule* module : enabled) module->beforeUber(src, dst);

    const RenderTargetIdentifier uberTex(Property::_UberTex);
    const RenderTargetIdentifier tempTex(Property::_TempTex);
    // A draw must not read the target it writes, so equal src and dst take the detour through
    // "_UberTex".
    const bool direct = n == 0 && !(src == dst);
    buffer.beginSample("Uber");
    if (direct) {
        Func::BlitWithClip(src, dst, isUberClip, 0, matUber, 0);
    } else {
        Func::GetTemporaryRT(Property::_UberTex);
        Func::BlitWithClip(src, uberTex, isUberClip, 0, matUber, 0);
    }
    buffer.endSample("Uber");

    if (n == 0) {
        if (!direct) {
            Func::BlitWithClip(uberTex, dst, false, 0, matCopy(), 0);
            buffer.releaseTemporaryRT(Property::_UberTex);
        }
        for (AModule* module : enabled) module->releaseTemporaries();
        return;
    }
    if (n == 1) {
        // A clipped writer draws over what the fill put outside its rectangle: it must load, not discard.
        isLoadSrc = fillBGForClip(anyClip, dst) && writers.front()->isClip;
        for (AModule* module : enabled) module->afterUber(uberTex, dst);
        isLoadSrc = false;
        buffer.releaseTemporaryRT(Property::_UberTex);
        for (AModule* module : enabled) module->releaseTemporaries();
        return;
    }
    Func::GetTemporaryRT(Property::_TempTex);
    // Even positions read "_UberTex" and write "_TempTex", odd ones the reverse, and the last
    // writes dst. Three writers go uber to temp, temp to uber, uber to dst; two go uber to temp,
    // temp to dst.
    for (int j = 0; j < n; ++j) {
        AModule* writer = writers[static_cast<std::size_t>(j)];
        // With three writers, the one at j = 1 draws back into "_UberTex". If clipped it loads, so
        // the uber result stays outside its rectangle for the last writer's fill to copy.
        isLoadSrc = j == n - 2 && (n - 2) % 2 == 1 && writer->isClip;
        if (j == n - 1) {
            // The fill is itself a pass into dst, so it must precede the writer. Called with true
            // it returns true on both its paths, so the writer loads.
            if (writer->isClip) isLoadSrc = fillBGForClip(true, dst);
            writer->afterUber((n - 1) % 2 == 1 ? tempTex : uberTex, dst);
        } else if (j % 2 == 0) {
            writer->afterUber(uberTex, tempTex);
        } else {
            writer->afterUber(tempTex, uberTex);
        }
    }
    isLoadSrc = false;
    buffer.releaseTemporaryRT(Property::_TempTex);
    buffer.releaseTemporaryRT(Property::_UberTex);
    for (AModule* module : enabled) module->releaseTemporaries();
}

}  // namespace FX
