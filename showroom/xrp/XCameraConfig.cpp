/*
 * Keeps one camera's target description and the choice between drawing into that target or
 * straight to the camera. The constructor fills the description, initialize() runs the first
 * update() and raises onResize, and later update() calls refresh samples, size and the choice.
 * Colour format and depth bits stay as constructed.
 */
#include "showroom/xrp/XCameraConfig.h"

#include "showroom/xrp/XPipeline.h"

namespace XRP {

std::unique_ptr<XCameraConfig> XCameraConfig::create(XPipeline& pipeline, Platform::Camera& camera) {
    std::unique_ptr<XCameraConfig> config(new XCameraConfig(pipeline, camera));
    config->initialize();
    return config;
}

XCameraConfig::XCameraConfig(XPipeline& pipeline, Platform::Camera& cam) : asset(pipeline.asset()), camera(&cam) {
    rtDesc.width = cam.pixelWidth();
    rtDesc.height = cam.pixelHeight();
    rtDesc.colorFormat = asset ? asset->getColorFormat(cam) : XPipelineAsset::defaultLDRFormat;
    // The project renders in linear colour space.
    rtDesc.sRGB = true;
    rtDesc.enableRandomWrite = false;
    rtDesc.mipCount = 1;
    rtDesc.depthBufferBits = asset && asset->isDepthUse24Bit ? 24 : 16;
    rtDesc.memoryless = Platform::Gfx::MemorylessDepth | Platform::Gfx::MemorylessMSAA;
}

// Kept out of the constructor, where a virtual call would not reach a derived update(). The size
// already matches here, so the base update() raises nothing and handlers hear once.
void XCameraConfig::initialize() {
    update();
    raiseResize();
}

void XCameraConfig::raiseResize() { XPipeline::onResize.raise(camera.get()); }

bool XCameraConfig::isGameView() const {
    const auto* cam = camera.get();
    return cam && cam->cameraType() == Platform::CameraType::Game;
}

void XCameraConfig::update() {
    auto* cam = camera.get();
    if (!cam || !asset) return;
    rtDesc.msaaSamples = cam->allowMSAA() ? static_cast<int>(asset->MSAA()) : 1;
    // An HDR camera with 1 sample gets the target only when formatDefault is set.
    if (asset->formatDefault != Platform::Gfx::Format::None) {
        isUseRT = cam->allowHDR() || rtDesc.msaaSamples > 1;
    } else {
        isUseRT = rtDesc.msaaSamples > 1;
    }
    const int width = cam->pixelWidth();
    const int height = cam->pixelHeight();
    if (rtDesc.width != width || rtDesc.height != height) {
        rtDesc.width = width;
        rtDesc.height = height;
        raiseResize();
    }
}

}  // namespace XRP
