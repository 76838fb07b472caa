#pragma once
// Colour grading baked into a 32 x 32 x 32 lookup table, laid out as a 1024 x 32 strip of 32 slices in a
// half-float target: white balance, colour filter, channel mixer, lift / gamma / gain, hue, saturation,
// contrast and a tone curve. The table is baked once after each set-up (and again when its target was
// lost); the uber pass grades every pixel with it after multiplying by the exposure. Not a writer.
// Main loop only.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include <glm/glm.hpp>

#include "showroom/fx/AModule.h"
#include "platform/core/Color.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/serialize/FieldVisitor.h"

namespace FX {

enum class Tonemapper : std::int32_t { None = 0, Neutral = 1, ACES = 2 };

inline std::span<const Platform::EnumName> enumNames(Tonemapper) {
    static constexpr std::array<Platform::EnumName, 3> names{{{0, "None"}, {1, "Neutral"}, {2, "ACES"}}};
    return names;
}

class ModuleColorGradingHDR : public AModule {
public:
    std::string typeName() const override { return "ModuleColorGradingHDR"; }
    void fields(Platform::FieldVisitor& v) override;

    void setup(PostProcessingAsset& stack) override;
    // Uber material: the table's lookup parameters and the exposure factor.
    void applyParams() override;
    // Makes the table target on first use (or after it was lost) and bakes it when it is not ready.
    void beforeUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) override;

    static constexpr int w = 1024;
    static constexpr int h = 32;

    std::shared_ptr<Platform::Material> mat;
    Tonemapper tonemapper = Tonemapper::None;
    float temperature = 0.0f;
    float tint = 0.0f;
    // Exposure value: the uber pass multiplies by 2 to this power.
    float postExposure = 0.0f;
    Platform::Color colorFilter{1.0f, 1.0f, 1.0f, 1.0f};
    float hueShift = 0.0f;    // degrees
    float saturation = 0.0f;  // percent offset
    float contrast = 0.0f;    // percent offset
    float mixerRR = 100.0f, mixerRG = 0.0f, mixerRB = 0.0f;
    float mixerGR = 0.0f, mixerGG = 100.0f, mixerGB = 0.0f;
    float mixerBR = 0.0f, mixerBG = 0.0f, mixerBB = 100.0f;
    // (r, g, b, offset) wheels.
    glm::vec4 lift{1.0f, 1.0f, 1.0f, 0.0f};
    glm::vec4 gamma{1.0f, 1.0f, 1.0f, 0.0f};
    glm::vec4 gain{1.0f, 1.0f, 1.0f, 0.0f};
    // The table holds the current parameters.
    bool isReady = false;
    std::shared_ptr<Platform::RenderTexture> lut;
};

}  // namespace FX
