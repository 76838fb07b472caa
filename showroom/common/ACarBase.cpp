/*
 * Applies a car's configuration to its materials and parts, and turns tween progress into poses
 * for doors, windows and trunk. The paint, wheel and interior setters check the index, store it,
 * copy a preset onto the live material or switch visibility, then request live frames. Paint and
 * wheels share copyCaliper(), since the caliper look depends on both stored indices. The setup
 * methods must run before the tween lookups return anything, and awake() before setConfigExtra()
 * can reach an extra.
 */
#include "showroom/common/ACarBase.h"

#include <cmath>

#include "showroom/car_rp/CarPipeline.h"
#include "showroom/common/Func.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/serialize/FieldVisitor.h"

namespace Common::Car {
namespace {

constexpr float visibleChangeSeconds = 0.1f;
// Degrees of turn at full progress; updateDoor() negates this one for the right-hand doors.
constexpr float doorAngle = 55.0f;
constexpr float trunkAngle = -65.0f;
constexpr float radiansToDegrees = 57.29578f;

// Door index i in 0..3 from a tween's id; -1 for anything else.
int doorIndex(const ::Tools::Anim& anim) {
    // setupDoor() and setupDoorWindow() pass the array position as the tween id, so the id leads
    // straight back to the part.
    const int i = anim.id();
    return i >= 0 && i < static_cast<int>(ACarBase::doorValues.size()) ? i : -1;
}

// Together these two fix the index order: 0 left front, 1 left rear, 2 right front, 3 right rear.
bool isLeftDoor(int index) { return index == 0 || index == 1; }
bool isFrontDoor(int index) { return index == 0 || index == 2; }

}  // namespace

ACarBase::ACarBase() {
    // Gives each door an entry up front, so readers of the state maps find a key for every DoorID.
    for (DoorID door : doorValues) {
        stateDoors_[door] = 0.0f;
        stateDoorWindows_[door] = 0.0f;
        stateTirePressures_[door] = false;
    }
    stateChargers_[Side::L] = 0;
    stateChargers_[Side::R] = 0;
}

ACarBase::~ACarBase() = default;

void ACarBase::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "presetCar", presetCar);
    field(v, "wheels", wheels);
    field(v, "wheelTrunks", wheelTrunks);
    field(v, "doorWindows", doorWindows);
    field(v, "chargerCover", chargerCover);
}

void ACarBase::awake() {
    configExtraObjs_.clear();
    for (AConfigExtra* extra : sceneObject()->getComponents<AConfigExtra>()) configExtraObjs_.emplace_back(extra);
    for (const auto& extra : configExtraObjs_) {
        extra->setup();
        // A duplicate is only reported: both extras stay in the list and both receive set(), but
        // they share one state entry.
        if (stateConfigExtras_.count(extra->id)) {
            Platform::Log::warning(sceneObject()->name() + ": two extras answer to the bits " + std::to_string(bits(extra->id)));
        }
        stateConfigExtras_[extra->id] = 0.0f;
    }
}

void ACarBase::onDestroy() {
    // The tween callbacks capture this, so the tweens are disposed while the car still exists. The
    // trunk tween is null if setupTrunk() never ran.
    if (animTrunk_) animTrunk_->Dispose();
    for (const auto& extra : configExtraObjs_)
        if (extra) extra->dispose();
    for (auto& [door, anim] : animDoors_) anim->Dispose();
    for (auto& [door, anim] : animDoorWindows_) anim->Dispose();
}

std::int32_t ACarBase::indexCaliper() const {
    const auto paints = presetCar ? static_cast<std::int32_t>(presetCar->carPaintPresets.size()) : 0;
    // Looks are grouped by wheel design: with 5 paints, paint 2 on design 1 gives 2 + 1 * 5 = 7.
    // Without a preset the result is just the paint index.
    return indexCarPaint_ + indexWheel_ * paints;
}

void ACarBase::copyCaliper() {
    if (!presetCar || !presetCar->matCaliper) return;
    const auto index = indexCaliper();
    // A missing look leaves the caliper as it was; the paint or wheel change that led here still
    // stands.
    if (index < 0 || index >= static_cast<std::int32_t>(presetCar->matCalipers.size()) || !presetCar->matCalipers[index]) {
        Platform::Log::warning(sceneObject()->name() + ": no caliper look " + std::to_string(index));
        return;
    }
    presetCar->matCaliper->copyPropertiesFromMaterial(*presetCar->matCalipers[index]);
}

void ACarBase::setCarPaint(std::int32_t index, bool) {
    if (!presetCar || !presetCar->carPaintPreset) return;
    const auto& presets = presetCar->carPaintPresets;
    // Refusal comes before anything is stored, so indexCarPaint_ keeps naming the last paint that
    // was applied.
    if (index < 0 || index >= static_cast<std::int32_t>(presets.size()) || !presets[index]) {
        // A model with a live paint but no selectable paints keeps what it was authored with.
        if (!presets.empty() || index != 0) Platform::Log::warning(sceneObject()->name() + ": no paint " + std::to_string(index));
        return;
    }
    // Must be stored before copyCaliper(), which reads it through indexCaliper().
    indexCarPaint_ = index;
    presetCar->carPaintPreset->copy(*presets[index]);
    copyCaliper();
    CarRP::CarPipeline::startRender(visibleChangeSeconds);
}

void ACarBase::setWheelType(std::int32_t index, bool) {
    if (wheels.empty()) return;
    if (index < 0 || index >= static_cast<std::int32_t>(wheels.size())) {
        Platform::Log::warning(sceneObject()->name() + ": no wheel design " + std::to_string(index));
        return;
    }
    indexWheel_ = index;
    for (std::size_t i = 0; i < wheels.size(); ++i) Func::SetVisibility(wheels[i].get(), static_cast<std::int32_t>(i) == index);
    // Looped separately because this list may differ in length from wheels; if it has no entry at
    // index, all of its entries are hidden.
    for (std::size_t i = 0; i < wheelTrunks.size(); ++i) Func::SetVisibility(wheelTrunks[i].get(), static_cast<std::int32_t>(i) == index);
    // rollWheels() turns only the wheels under this root, and does nothing while no design has
    // been chosen.
    wheelRootCur_ = wheels[index];
    copyCaliper();
    CarRP::CarPipeline::startRender(visibleChangeSeconds);
}

void ACarBase::setInteriorMaterial(std::int32_t index) {
    if (!presetCar || !presetCar->interiorPreset) return;
    const auto& presets = presetCar->interiorPresets;
    if (index < 0 || index >= static_cast<std::int32_t>(presets.size()) || !presets[index]) {
        // Index 0 on a car without interior presets passes silently, because resetConfig()
        // requests it for every car.
        if (!presets.empty() || index != 0) Platform::Log::warning(sceneObject()->name() + ": no interior " + std::to_string(index));
        return;
    }
    indexInterior_ = index;
    presetCar->interiorPreset->copy(*presets[index]);
    CarRP::CarPipeline::startRender(visibleChangeSeconds);
}

void ACarBase::setCarType(CarType type) {
    carType = type;
    // Tested for equality, not with contains(), so a value that combines 纯电 with other bits hides
    // the cover.
    if (chargerCover) Func::SetVisibility(chargerCover.get(), type == CarType::纯电);
    CarRP::CarPipeline::startRender(visibleChangeSeconds);
}

void ACarBase::setConfigExtra(ConfigExtra id, float v) {
    // Clears the requested bits, then sets them again if v is positive. With current 0110 and id
    // 0011, v = 1 gives 0111 and v = 0 gives 0100; a negative v or NaN also counts as off.
    configExtraCur_ = (configExtraCur_ & ~id) | (v > 0.0f ? id : ConfigExtra{});
    for (const auto& extra : configExtraObjs_) {
        // The zero test is needed because contains() is true for an empty part. An extra with bits
        // 0011 is skipped by a request for 0001 alone.
        if (!extra || bits(extra->id) == 0 || !contains(id, extra->id)) continue;
        // The extra and its state entry get v unchanged, so 0.5 is kept there while
        // configExtraCur_ records only on or off.
        extra->set(v);
        stateConfigExtras_[extra->id] = v;
    }
    CarRP::CarPipeline::startRender(visibleChangeSeconds);
}

void ACarBase::resetConfig(bool isAnim) {
    setCarPaint(0, isAnim);
    setWheelType(0, isAnim);
    setInteriorMaterial(0);
    // The wheel reset above works without a preset; only the extras need its support and default
    // sets.
    if (!presetCar) return;
    for (ConfigExtra c : ::Tools::EnumValues<ConfigExtra>::values) {
        // Unsupported extras are left untouched, not switched off.
        if (!contains(presetCar->configExtraSupports, c)) continue;
        setConfigExtra(c, contains(presetCar->configExtraDefault, c) ? 1.0f : 0.0f);
    }
}

void ACarBase::rollWheels(float angleOffset, bool isRelative) {
    angleOffset_ = isRelative ? angleOffset : 0.0f;
    Platform::Transform* root = wheelRootCur_.get();
    if (!root) return;
    for (std::size_t i = 0; i < root->childCount(); ++i) {
        Platform::Transform* rolling = root->child(i)->child(0);
        // Replaces the rotation instead of adding to it, so repeated calls do not accumulate. An
        // angle of 1.5708 becomes about 90 degrees.
        if (rolling) rolling->setLocalEulerAngles({0.0f, 0.0f, angleOffset_ * radiansToDegrees});
    }
}

Tools::AnimEx* ACarBase::animDoor(DoorID door) const {
    // Uses find() because operator[] would insert a null tween, which onDestroy() would then
    // dereference.
    auto it = animDoors_.find(door);
    return it == animDoors_.end() ? nullptr : it->second.get();
}

Tools::AnimEx* ACarBase::animDoorWindow(DoorID door) const {
    auto it = animDoorWindows_.find(door);
    return it == animDoorWindows_.end() ? nullptr : it->second.get();
}

void ACarBase::setupDoor(const std::vector<Platform::Ref<Platform::Transform>>& doors) {
    doors_ = doors;
    for (std::size_t i = 0; i < doorValues.size(); ++i) {
        // All four tweens are built even if fewer doors were given; updateDoor() ignores those
        // without a transform.
        animDoors_[doorValues[i]] = std::make_unique<Tools::AnimEx>([this](::Tools::Anim& a) { updateDoor(a); }, durationDoor,
                                                                    static_cast<std::int32_t>(i));
    }
}

void ACarBase::setupDoorWindow(const std::vector<Platform::Ref<Platform::Transform>>& windows) {
    doorWindows = windows;
    posDoorWindows_.clear();
    // Records the rest positions, so the windows must be closed at this point. An absent window
    // gets a zero placeholder to keep later indices aligned.
    for (const auto& window : doorWindows) posDoorWindows_.push_back(window ? window->localPosition() : glm::vec3(0.0f));
    for (std::size_t i = 0; i < doorValues.size(); ++i) {
        animDoorWindows_[doorValues[i]] = std::make_unique<Tools::AnimEx>([this](::Tools::Anim& a) { updateDoorWindow(a); },
                                                                          durationDoorWindow, static_cast<std::int32_t>(i));
    }
}

void ACarBase::setupTrunk(const Platform::Ref<Platform::Transform>& trunk) {
    _trunk = trunk;
    animTrunk_ = std::make_unique<Tools::AnimEx>([this](::Tools::Anim& a) { updateTrunk(a); }, durationTrunk, 0);
}

void ACarBase::updateDoor(::Tools::Anim& anim) {
    if (anim.state() != ::Tools::AnimState::Update) return;
    const int i = doorIndex(anim);
    if (i < 0 || i >= static_cast<int>(doors_.size()) || !doors_[i]) return;
    const float p = smoothValue(anim.progress());
    // Mirrored so that both sides swing outward alike: at an eased progress of 0.5, door 1 turns
    // to 27.5 degrees and door 2 to -27.5.
    doors_[i]->setLocalEulerAngles({0.0f, (isLeftDoor(i) ? doorAngle : -doorAngle) * p, 0.0f});
}

void ACarBase::updateDoorWindow(::Tools::Anim& anim) {
    if (anim.state() != ::Tools::AnimState::Update) return;
    const int i = doorIndex(anim);
    if (i < 0 || i >= static_cast<int>(doorWindows.size()) || !doorWindows[i] || i >= static_cast<int>(posDoorWindows_.size())) return;
    const float p = smoothValue(anim.progress());
    // Without a preset the glass tilts 16 degrees and does not travel.
    const glm::vec2 angles = presetCar ? presetCar->doorWindowAngles : glm::vec2(16.0f);
    const glm::vec2 offsets = presetCar ? presetCar->doorWindowOffsets : glm::vec2(0.0f);
    const float angle = isFrontDoor(i) ? angles.x : angles.y;
    const float offset = isFrontDoor(i) ? offsets.x : offsets.y;
    doorWindows[i]->setLocalEulerAngles({p * angle, 0.0f, 0.0f});
    // Offsets from the recorded rest position, not the current one, so steps do not add up and
    // progress 0 restores the start. With offset 0.1 and p = 0.5, x moves by 0.05.
    doorWindows[i]->setLocalPosition(posDoorWindows_[i] + glm::vec3(p * offset, 0.0f, 0.0f));
}

void ACarBase::updateTrunk(::Tools::Anim& anim) {
    if (anim.state() != ::Tools::AnimState::Update || !_trunk) return;
    const float p = smoothValue(anim.progress());
    glm::vec3 euler(0.0f);
    const auto axis = presetCar ? presetCar->axisTrunk : Axis::Z;
    // The axis value serves as the vector component, with anything above 2 falling back to z to
    // stay in bounds. For Z at p = 0.5 the result is (0, 0, -32.5).
    euler[static_cast<int>(axis) <= 2 ? static_cast<int>(axis) : 2] = trunkAngle * p;
    _trunk->setLocalEulerAngles(euler);
}

}  // namespace Common::Car
