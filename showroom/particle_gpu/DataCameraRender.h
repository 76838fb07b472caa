#pragma once
// A data source filled by an orthographic render of the scene: the opaque and transparent objects seen
// by one shared hidden camera ("CameraRender") go into `rt`, pushed as "tex" + key at every pass, with
// "mtx" + key mapping world positions to its texture coordinates and 0…1 depth (when the pass's type
// equals valueUpdateType). With autoRender it renders every frame from setup until dispose; else each
// render() gives one render at the next begin-of-frame. Skipped while the active pipeline is not an
// XPipeline. Main thread and pipeline callbacks only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/RenderTexture.h"
#include "showroom/particle_gpu/AData.h"

namespace Platform {
class Camera;
class RenderContext;
}  // namespace Platform

namespace XRP {
class XCameraConfig;
class XPipeline;
}  // namespace XRP

namespace ParticleGPU {

class DataCameraRender : public AData {
public:
    DataCameraRender();
    ~DataCameraRender() override;
    std::string typeName() const override { return "DataCameraRender"; }
    void fields(Platform::FieldVisitor& v) override;

    void setup(AParticle* owner) override;
    void dispose() override;
    void process(ValueUpdateType type, Platform::MaterialPropertyBlock& block) override;

    // Schedules a render; does nothing while one is scheduled.
    void render();
    bool isRendering() const { return isRendering_; }
    // The shared render camera (made at the first setup of any camera-render source).
    static Platform::Camera* sharedCamera();

    std::string key = "CameraRender";
    ValueUpdateType valueUpdateType = ValueUpdateType::Const;
    glm::ivec2 size{512, 512};
    int depth = 0;
    int cullingMask = 1;
    Platform::Gfx::Format format = Platform::Gfx::Format::RGBA32F;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // y = far distance, z = height of the view.
    glm::vec3 scale{1.0f, 100.0f, 10.0f};
    Platform::Gfx::FilterMode filterMode = Platform::Gfx::FilterMode::Bilinear;
    Platform::Gfx::WrapMode wrapMode = Platform::Gfx::WrapMode::Clamp;
    bool autoRender = true;
    std::shared_ptr<Platform::RenderTexture> rt;

private:
    void beginContextRendering(Platform::RenderContext& context, const std::vector<Platform::Camera*>& cameras);
    void placeCamera() const;

    XRP::XPipeline* pipeline_ = nullptr;
    std::unique_ptr<XRP::XCameraConfig> cameraConfig_;
    bool isRendering_ = false;
    std::uint64_t hook_ = 0;
    int propertyTex_ = -1;
    int propertyMtx_ = -1;
};

}  // namespace ParticleGPU
