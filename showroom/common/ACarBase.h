#pragma once
// The abstract car component on the root object of every loaded car model: its configurable state
// (paint, wheels, interior, extras, drive type) and its moving parts (four doors, four door windows,
// the trunk, the wheels). Every visible change asks the car pipeline for live frames (0.1 s unless a
// tween asks for its whole motion). Main thread only, except `carType` (see there).
//
// Index arguments are checked by the command interface before they reach the car; an index outside the
// authored lists is still refused here with a warning rather than read out of bounds.

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "showroom/common/AConfigExtra.h"
#include "showroom/common/AnimEx.h"
#include "showroom/common/CarPreset.h"
#include "showroom/common/CarType.h"
#include "showroom/common/ConfigExtra.h"
#include "showroom/common/DoorID.h"
#include "showroom/common/Side.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Common::Car {

class ACarBase : public Platform::Component {
public:
    static constexpr float durationDoor = 2.0f;
    static constexpr float durationDoorWindow = 2.0f;
    static constexpr float durationTrunk = 3.0f;
    // Every DoorID in ascending order; position i is door index i.
    static constexpr const auto& doorValues = ::Tools::EnumValues<DoorID>::values;

    ACarBase();
    ~ACarBase() override;

    std::string typeName() const override { return "ACarBase"; }
    void fields(Platform::FieldVisitor& v) override;

    // The creation step: collects the extras on this object (not its children) into configExtraObjs,
    // calls their setup() in that order and records 0 for each in stateConfigExtras.
    void awake() override;
    // The destruction step: disposes the trunk tween, every extra, then the door and window tweens.
    void onDestroy() override;

    virtual float smoothValue(float v) { return v; }
    // Copies paint preset `index` onto the live paint materials, and the caliper look.
    virtual void setCarPaint(std::int32_t index, bool isAnim);
    // Shows wheel design `index` (and the matching wheelTrunks entry), hides the others.
    virtual void setWheelType(std::int32_t index, bool isAnim);
    // Build the tweens; called once by the creation step of the concrete car.
    virtual void setupDoor(const std::vector<Platform::Ref<Platform::Transform>>& doors);
    virtual void setupDoorWindow(const std::vector<Platform::Ref<Platform::Transform>>& windows);
    virtual void setupTrunk(const Platform::Ref<Platform::Transform>& trunk);
    // Paint 0, wheel design 0, interior 0, and every supported extra on exactly when it is a default.
    virtual void resetConfig(bool isAnim);

    void setInteriorMaterial(std::int32_t index);
    // Stores the type; the charger cover is shown exactly for 纯电.
    void setCarType(CarType type);
    // `id` may hold several bits: they are all switched on (v > 0) or off in configExtraCur, and every
    // extra whose bits all lie inside `id` (and are not 0) gets set(v).
    void setConfigExtra(ConfigExtra id, float v);
    // Stores angleOffset (radians) when isRelative, else 0, and turns the rolling part (first child) of
    // every wheel of the shown design to (0, 0, stored angle) in degrees.
    void rollWheels(float angleOffset, bool isRelative);

    std::int32_t indexCarPaint() const { return indexCarPaint_; }
    std::int32_t indexWheel() const { return indexWheel_; }
    std::int32_t indexInterior() const { return indexInterior_; }
    // One caliper look per wheel design and paint.
    std::int32_t indexCaliper() const;

    ConfigExtra configExtraCur() const { return configExtraCur_; }
    const std::vector<Platform::Ref<AConfigExtra>>& configExtraObjs() const { return configExtraObjs_; }
    const std::map<ConfigExtra, float>& stateConfigExtras() const { return stateConfigExtras_; }
    const std::map<DoorID, float>& stateDoors() const { return stateDoors_; }
    const std::map<DoorID, float>& stateDoorWindows() const { return stateDoorWindows_; }
    float stateTrunk() const { return stateTrunk_; }
    const std::map<DoorID, bool>& stateTirePressures() const { return stateTirePressures_; }
    const std::map<Side, std::int32_t>& stateChargers() const { return stateChargers_; }
    Platform::Transform* wheelRootCur() const { return wheelRootCur_.get(); }
    float angleOffset() const { return angleOffset_; }
    const std::vector<Platform::Ref<Platform::Transform>>& doors() const { return doors_; }
    const std::vector<glm::vec3>& posDoorWindows() const { return posDoorWindows_; }
    // The tween of a door or window (by DoorID), or of the trunk; none before the set-up.
    Tools::AnimEx* animDoor(DoorID door) const;
    Tools::AnimEx* animDoorWindow(DoorID door) const;
    Tools::AnimEx* animTrunk() const { return animTrunk_.get(); }

    // Authored.
    std::shared_ptr<CarPreset> presetCar;
    // One root per selectable wheel design, each holding its four wheels; wheelTrunks switch in step.
    std::vector<Platform::Ref<Platform::Transform>> wheels;
    std::vector<Platform::Ref<Platform::Transform>> wheelTrunks;
    // The four window glasses in door-index order.
    std::vector<Platform::Ref<Platform::Transform>> doorWindows;
    // Optional; shown only for 纯电 cars.
    Platform::Ref<Platform::Transform> chargerCover;

    // Written at once on a host thread by the car-type command and read there; the keyed work then
    // calls setCarType on the main thread.
    std::atomic<CarType> carType{CarType::纯电};

protected:
    // Copies the caliper look for the current paint and wheel design, when the car has a caliper.
    void copyCaliper();

    std::int32_t indexCarPaint_ = 0;
    std::int32_t indexWheel_ = 0;
    std::int32_t indexInterior_ = 0;
    ConfigExtra configExtraCur_{};
    std::vector<Platform::Ref<AConfigExtra>> configExtraObjs_;
    std::map<ConfigExtra, float> stateConfigExtras_;
    std::map<DoorID, float> stateDoors_;
    std::map<DoorID, float> stateDoorWindows_;
    float stateTrunk_ = 0.0f;
    std::map<DoorID, bool> stateTirePressures_;
    std::map<Side, std::int32_t> stateChargers_;
    Platform::Ref<Platform::Transform> wheelRootCur_;
    float angleOffset_ = 0.0f;
    std::vector<Platform::Ref<Platform::Transform>> doors_;
    std::map<DoorID, std::unique_ptr<Tools::AnimEx>> animDoors_;
    std::map<DoorID, std::unique_ptr<Tools::AnimEx>> animDoorWindows_;
    std::vector<glm::vec3> posDoorWindows_;
    std::unique_ptr<Tools::AnimEx> animTrunk_;
    Platform::Ref<Platform::Transform> _trunk;

private:
    void updateDoor(::Tools::Anim& anim);
    void updateDoorWindow(::Tools::Anim& anim);
    void updateTrunk(::Tools::Anim& anim);
};

}  // namespace Common::Car
