#pragma once
// The car component on the root object of every car model: everything the host does to the car
// arrives here (through keyed Dispatcher work, on the main thread). On top of the car base it shows
// door, window and trunk state either by moving the parts or, in highlight mode, by switching their
// renderers to highlight twins of their materials while every part stays closed; it keeps the paint of
// those twins in step, fades the interior ceiling through the car pipeline's extra rendering layer,
// colours the tyres of one corner for pressure warnings, turns the charger flaps, shapes the ground
// shadow, and owns the car's light manager. It answers the version of its model. Main thread only.
//
// Arguments are checked by the command interface; a corner or side that names no part is ignored
// with a warning here rather than read out of bounds.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/common/ACarBase.h"
#include "showroom/controller/IVersion.h"
#include "showroom/controller/LightMgr.h"
#include "showroom/controller/PresetCarController.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"

namespace Controller {

class ACController;

class CarController final : public Common::Car::ACarBase, public IVersion {
public:
    using DoorID = Common::Car::DoorID;
    using Side = Common::Car::Side;

    // Rendering-layer masks: every layer, the body's layer, the ceiling's (extra) layer.
    static constexpr std::uint32_t layerMaskAll = 4294967295u;
    static constexpr std::uint32_t layerMaskDefault = 1;
    static constexpr std::uint32_t layerMaskExtra = 2;
    static constexpr float durationCeiling = 0.5f;
    // Wheel child k of every wheel design is the wheel of this corner.
    static constexpr DoorID wheelCorners[4] = {DoorID::LB, DoorID::LF, DoorID::RB, DoorID::RF};

    CarController();
    ~CarController() override;

    std::string typeName() const override { return "CarController"; }
    void fields(Platform::FieldVisitor& v) override;

    // The creation step: extras, light manager (lights off), doors, windows and trunk with their
    // highlight twins, the ceiling shown, resetConfig(false), then the per-corner tyre materials.
    void awake() override;
    // The base destruction, then the ceiling tween.
    void onDestroy() override;

    void setCarPaint(std::int32_t index, bool isAnim) override;
    void setupDoor(const std::vector<Platform::Ref<Platform::Transform>>& doors) override;
    void setupDoorWindow(const std::vector<Platform::Ref<Platform::Transform>>& windows) override;
    void setupTrunk(const Platform::Ref<Platform::Transform>& trunk) override;

    // Stores the request; in highlight mode switches the part's renderers (v > 0) instead of moving it.
    void setDoor(DoorID doorID, float v, bool isAnim);
    void setDoorWindow(DoorID doorID, float v, bool isAnim);
    void setTrunk(float value, bool isAnim);
    bool isHighlight() const { return _isHighlight; }
    // Closes every part in the old mode, switches, and shows the saved state again in the new mode.
    void setIsHighlight(bool value);
    // Shows (true) or fades out the interior ceiling.
    void setCeiling(bool v, bool isAnim);
    // Flap of that side open (0, 90, 0) when v > 0, else closed. No render request of its own.
    void setCharger(Side side, std::int32_t v);
    // Warning colour on every tyre of that corner in every wheel design. No render request of its own.
    void setTirePressure(DoorID id, bool v);
    // v clamped to 0..1: shadow "_Scale" from 1 to 1.3, "_Pow" = 1.5 - v.
    void setShadowParam(float v);

    // Those of presetCarController.versionAsset; the zero hash and an empty name without one.
    Platform::Hash128 getVersionHash() const override;
    std::string getVersionName() const override;

    LightMgr* lightMgr() const { return lightMgr_.get(); }
    Common::Tools::AnimEx* animCeiling() const { return animCeiling_.get(); }
    CarRP::CarPipelineAsset* carPipelineAsset() const { return carPipelineAsset_.get(); }
    const Platform::MaterialPropertyBlock& mpbHighlight() const { return mpbHighlight_; }
    // Source material -> its highlight twin, and twin -> source.
    std::shared_ptr<Platform::Material> highlightTwin(const Platform::Material* source) const;
    std::shared_ptr<Platform::Material> highlightSource(const Platform::Material* twin) const;
    std::size_t highlightTwinCount() const { return matHighlights0_.size(); }
    const std::map<DoorID, std::vector<Platform::Ref<Platform::MeshRenderer>>>& doorRenderers() const { return doorRenderers_; }
    const std::map<DoorID, Platform::Ref<Platform::MeshRenderer>>& doorWindowRenderers() const { return doorWindowRenderers_; }
    const std::vector<Platform::Ref<Platform::MeshRenderer>>& trunkRenderers() const { return trunkRenderers_; }
    const std::map<DoorID, std::vector<std::shared_ptr<Platform::Material>>>& matWheelTires() const { return matWheelTires_; }

    // Authored.
    std::shared_ptr<PresetCarController> presetCarController;
    Platform::Ref<Platform::Transform> doorLF;
    Platform::Ref<Platform::Transform> doorLB;
    Platform::Ref<Platform::Transform> doorRF;
    Platform::Ref<Platform::Transform> doorRB;
    Platform::Ref<Platform::Transform> trunk;
    Platform::Ref<Platform::Transform> chargerL;
    Platform::Ref<Platform::Transform> chargerR;
    // The number-plate objects.
    std::vector<Platform::Ref<Platform::Transform>> licenses;
    // Root of the interior ceiling meshes.
    Platform::Ref<Platform::Transform> ceiling;
    // Optional climate module.
    Platform::Ref<ACController> acController;

    // Set whenever a door, window or the trunk is moved; the reader clears it. True at creation.
    bool isDirty = true;

private:
    // Makes highlight twins (integer "Highlight" = mask) of the renderer's materials that have the
    // property; the renderer keeps its source materials.
    void prepareHighlight(Platform::MeshRenderer& renderer, int mask);
    // Swaps the renderer's materials to their twins (on) or back, and asks for 0.1 s of live frames.
    void toggleRendererHighlight(Platform::MeshRenderer& renderer, bool on);
    void setupCeiling();
    void updateCeiling(::Tools::Anim& anim);
    void setupWheelTires();

    std::unique_ptr<LightMgr> lightMgr_;
    Platform::MaterialPropertyBlock mpbHighlight_;
    // Keys are kept alive by the other map's values.
    std::unordered_map<const Platform::Material*, std::shared_ptr<Platform::Material>> matHighlights0_;
    std::unordered_map<const Platform::Material*, std::shared_ptr<Platform::Material>> matHighlights1_;
    bool _isHighlight = false;
    std::unique_ptr<Common::Tools::AnimEx> animCeiling_;
    Platform::Ref<CarRP::CarPipelineAsset> carPipelineAsset_;
    std::map<DoorID, std::vector<Platform::Ref<Platform::MeshRenderer>>> doorRenderers_;
    std::map<DoorID, Platform::Ref<Platform::MeshRenderer>> doorWindowRenderers_;
    std::vector<Platform::Ref<Platform::MeshRenderer>> trunkRenderers_;
    std::map<DoorID, std::vector<std::shared_ptr<Platform::Material>>> matWheelTires_;
};

}  // namespace Controller
