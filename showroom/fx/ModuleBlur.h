#pragma once
// Blurs selected screen regions after the uber pass: rectangles with rounded corners, up to `numMax`,
// set by whoever drives the module. The frame goes down and up a pyramid whose draws are instanced once
// per region (each grown by the level's sample spread "blurExtend"), then the blurred regions are drawn
// over an unblurred copy. A writer only while it has regions. Main loop only.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "showroom/fx/AModule.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace FX {

class ModuleBlur : public AModule {
public:
    std::string typeName() const override { return "ModuleBlur"; }
    void fields(Platform::FieldVisitor& v) override;
    bool needWriteCache() const override { return num > 0; }
    void setup(PostProcessingAsset& stack) override;
    void applyParams() override {}
    void afterUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) override;

    // Region `index`: (xMin, yMin, xMax, yMax) in 0..1 screen units and its corner radius in pixels.
    // An index at or beyond numMax changes nothing; the material's arrays are uploaded in every case.
    void setRegion(int index, const glm::vec4& rect, float radius);
    // How many regions are drawn (at most numMax).
    void setRegionNum(int count);
    // The arrays, made anew when missing or of another length than numMax.
    std::vector<glm::vec4>& regionRects();
    std::vector<float>& regionRadiuses();
    // "_MainTex" = src; dst becomes the target; the region mesh `num` times, instance i being region i.
    // `load` keeps what dst holds outside the regions.
    void blit(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst, int pass,
              bool load = false);

    // The pyramid of `intensity`: its level count (at most 8) and "_SampleScale".
    struct Levels {
        int count;
        float sampleScale;
    };
    static Levels levelsFor(float intensity);

    // The region mesh; without one the full-screen quad, placed per region by the shader.
    std::shared_ptr<Platform::Mesh> mesh;
    float intensity = 3.5f;
    bool _highQuality = true;
    std::int32_t numMax = 16;
    std::shared_ptr<Platform::Material> mat;
    std::int32_t num = 0;

private:
    std::vector<glm::vec4> regionRects_;
    std::vector<float> regionRadiuses_;
};

}  // namespace FX
