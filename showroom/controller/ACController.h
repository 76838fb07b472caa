#pragma once
// The climate module of a car model, shown on the interior page: seat heating per heated seat, air
// flow and an ambient-scent effect, each a tween that writes a material value, plus a fade of the
// whole module in and out. Heater values are written to each heater renderer's own material instance.
// Main thread only.
//
// The module fade (animAll) takes durationAll = 1 s: the module appears while the camera moves into the
// cabin, and a fade twice as long as the module's own 0.5 s reactions reads as part of that move
// rather than as a separate pop.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "showroom/common/AnimEx.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace Controller {

class ACController final : public Platform::Component {
public:
    static constexpr float durationAll = 1.0f;
    static constexpr float durationSeatHeat = 0.5f;
    static constexpr float durationAirFlow = 0.5f;
    static constexpr float durationAmbientScent = 0.5f;

    ACController();
    ~ACController() override;

    std::string typeName() const override { return "ACController"; }
    void fields(Platform::FieldVisitor& v) override;

    // Prepares one tween per heater (at 0), the air-flow and scent tweens and the module fade.
    void awake() override;
    // Disposes every tween.
    void onDestroy() override;

    // Fades the module in (ratio to 1, shown at once) or out (ratio to 0, then moved out of sight).
    void setVisible(bool v);
    // Moves heater `index`'s "value" from what it shows now to level v over 0.5 s. An index without a
    // heater is ignored with a warning.
    void setSeatHeat(std::int32_t index, std::int32_t v);
    // Records the level only; nothing is drawn for it.
    void setAirFlow(float v);
    // Fades the scent material's "ratio" to 1 or 0.
    void setAmbientScent(bool v);

    const std::vector<float>& valueSeatHeats() const { return valueSeatHeats_; }
    const std::vector<float>& valueSeatHeatStarts() const { return valueSeatHeatStarts_; }
    float valueAirFlow() const { return valueAirFlow_; }
    bool valueAmbientScent() const { return valueAmbientScent_; }
    Common::Tools::AnimEx* animAll() const { return animAll_.get(); }
    Common::Tools::AnimEx* animSeatHeat(std::size_t index) const;
    Common::Tools::AnimEx* animAirFlow() const { return animAirFlow_.get(); }
    Common::Tools::AnimEx* animAmbientScent() const { return animAmbientScent_.get(); }
    // The heater's own material instance, or nullptr.
    std::shared_ptr<Platform::Material> heaterMaterial(std::size_t index) const;

    // Authored: one renderer per heated seat, index = seat index.
    std::vector<Platform::Ref<Platform::MeshRenderer>> heaters;
    std::shared_ptr<Platform::Material> matAmbientScent;

private:
    void processSeatHeat(::Tools::Anim& anim);
    void processAirFlow(::Tools::Anim& anim);
    void processAmbientScent(::Tools::Anim& anim);
    void processAll(::Tools::Anim& anim);

    std::unique_ptr<Common::Tools::AnimEx> animAll_;
    std::vector<std::unique_ptr<Common::Tools::AnimEx>> animSeatHeats_;
    std::vector<float> valueSeatHeats_;
    std::vector<float> valueSeatHeatStarts_;
    std::unique_ptr<Common::Tools::AnimEx> animAirFlow_;
    float valueAirFlow_ = 0.0f;
    std::unique_ptr<Common::Tools::AnimEx> animAmbientScent_;
    bool valueAmbientScent_ = false;
    // The heaters' own material instances, made at preparation.
    std::vector<std::shared_ptr<Platform::Material>> heaterMaterials_;
};

}  // namespace Controller
