/*
 * Drives the climate module's materials through tweens: a setter stores its target and starts a
 * tween, whose callback then writes the material. The heaters share one callback and are told
 * apart by the tween's id, which is the heater's index. awake must run before the setters have an
 * effect on the materials, since it builds the tweens. The scent effect and the module fade write
 * the same scent "ratio", so the later write is the one that shows.
 */
#include "showroom/controller/ACController.h"

#include <algorithm>

#include "showroom/common/Func.h"
#include "showroom/controller/Property.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/serialize/FieldVisitor.h"

namespace Controller {

ACController::ACController() = default;
ACController::~ACController() = default;

void ACController::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "heaters", heaters);
    field(v, "matAmbientScent", matAmbientScent);
}

void ACController::awake() {
    const std::size_t count = heaters.size();
    valueSeatHeats_.assign(count, 0.0f);
    valueSeatHeatStarts_.assign(count, 0.0f);
    heaterMaterials_.assign(count, nullptr);
    animSeatHeats_.clear();
    // A missing renderer still gets its tween and a null material, so index i means the same
    // heater in all the lists.
    for (std::size_t i = 0; i < count; ++i) {
        if (heaters[i]) heaterMaterials_[i] = heaters[i]->material();
        animSeatHeats_.push_back(std::make_unique<Common::Tools::AnimEx>([this](::Tools::Anim& a) { processSeatHeat(a); },
                                                                         durationSeatHeat, static_cast<std::int32_t>(i)));
        // The material is stored before this call because the callback reads it. Start and target
        // are both 0 here, so a write from this step gives level 0.
        animSeatHeats_.back()->setProgress(0.0f, false);
    }
    animAirFlow_ = std::make_unique<Common::Tools::AnimEx>([this](::Tools::Anim& a) { processAirFlow(a); }, durationAirFlow, 0);
    animAmbientScent_ =
        std::make_unique<Common::Tools::AnimEx>([this](::Tools::Anim& a) { processAmbientScent(a); }, durationAmbientScent, 0);
    animAmbientScent_->setProgress(0.0f, false);
    animAll_ = std::make_unique<Common::Tools::AnimEx>([this](::Tools::Anim& a) { processAll(a); }, durationAll, 0);
}

void ACController::onDestroy() {
    // The callbacks capture this, so the tweens are disposed before the controller goes away. The
    // null checks cover destruction before awake.
    if (animAll_) animAll_->Dispose();
    for (auto& anim : animSeatHeats_) anim->Dispose();
    if (animAirFlow_) animAirFlow_->Dispose();
    if (animAmbientScent_) animAmbientScent_->Dispose();
}

Common::Tools::AnimEx* ACController::animSeatHeat(std::size_t index) const {
    return index < animSeatHeats_.size() ? animSeatHeats_[index].get() : nullptr;
}

std::shared_ptr<Platform::Material> ACController::heaterMaterial(std::size_t index) const {
    return index < heaterMaterials_.size() ? heaterMaterials_[index] : nullptr;
}

void ACController::setVisible(bool v) {
    if (animAll_) animAll_->setProgress(v ? 1.0f : 0.0f, true);
}

void ACController::setSeatHeat(std::int32_t index, std::int32_t v) {
    // The negative test comes first because the cast would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= animSeatHeats_.size()) {
        Platform::Log::warning(sceneObject()->name() + ".setSeatHeat: no heater " + std::to_string(index));
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    // Read before the replay, since the callback blends from it. Starting at the value now shown
    // lets a change in mid-tween go on without a jump: from 1 to level 3, half progress gives 1 +
    // (3 - 1) * 0.5 = 2.
    valueSeatHeatStarts_[i] = heaterMaterials_[i] ? heaterMaterials_[i]->getFloat(Property::value) : 0.0f;
    valueSeatHeats_[i] = static_cast<float>(v);
    animSeatHeats_[i]->replay();
}

void ACController::setAirFlow(float v) {
    valueAirFlow_ = v;
    if (animAirFlow_) animAirFlow_->replay();
}

void ACController::setAmbientScent(bool v) {
    valueAmbientScent_ = v;
    if (animAmbientScent_) animAmbientScent_->setProgress(v ? 1.0f : 0.0f, true);
}

void ACController::processSeatHeat(::Tools::Anim& anim) {
    if (anim.state() != ::Tools::AnimState::Update) return;
    const auto i = static_cast<std::size_t>(anim.id());
    if (i >= heaterMaterials_.size() || !heaterMaterials_[i]) return;
    const float start = valueSeatHeatStarts_[i];
    const float target = valueSeatHeats_[i];
    heaterMaterials_[i]->setFloat(Property::value, start + (target - start) * std::clamp(anim.progress(), 0.0f, 1.0f));
}

// Draws nothing; the tween still runs its time, and the level is kept for valueAirFlow().
void ACController::processAirFlow(::Tools::Anim&) {}

void ACController::processAmbientScent(::Tools::Anim& anim) {
    if (anim.state() != ::Tools::AnimState::Update || !matAmbientScent) return;
    matAmbientScent->setFloat(Property::ratio, anim.progress());
}

void ACController::processAll(::Tools::Anim& anim) {
    if (anim.state() == ::Tools::AnimState::Update) {
        for (const auto& m : heaterMaterials_)
            if (m) m->setFloat(Property::ratio, anim.progress());
        if (matAmbientScent) matAmbientScent->setFloat(Property::ratio, anim.progress());
    } else if (anim.state() == ::Tools::AnimState::Start) {
        Common::Func::SetVisibility(transform(), anim.speed() > 0.0f);
    }
}

}  // namespace Controller
