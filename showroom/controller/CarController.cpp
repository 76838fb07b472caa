/*
 * Extends the base car with highlighting, a ceiling fade, charger flaps, tyre-pressure colours and
 * a shadow setting. The door, window and trunk setters record the requested state first, then
 * either run a tween or, in highlight mode, swap the part's materials for highlight twins. awake
 * prepares what they depend on: renderer lists, twins and one set of tyre materials per corner.
 * The ceiling tween acts on the active pipeline's settings rather than on the car, so its masks
 * and ratio affect everything that pipeline renders.
 */
#include "showroom/controller/CarController.h"

#include <algorithm>

#include "showroom/car_rp/CarPipeline.h"
#include "showroom/controller/ACController.h"
#include "showroom/controller/Property.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/serialize/FieldVisitor.h"

namespace Controller {
namespace {

constexpr float visibleChangeSeconds = 0.1f;
constexpr float highlightDuration = 1.0f;
constexpr float chargerOpenAngle = 90.0f;
const Platform::Color tirePressureWarning(1.0f, 0.05f, 0.05f, 0.83f);
const Platform::Color tirePressureNormal(0.0f, 0.0f, 0.0f, 1.0f);

// Renderers on the object of `t` and below it, inactive ones included, depth first.
std::vector<Platform::MeshRenderer*> renderersUnder(const Platform::Ref<Platform::Transform>& t) {
    if (!t) return {};
    return t->sceneObject()->getComponentsInChildren<Platform::MeshRenderer>(true);
}

Platform::MeshRenderer* firstRendererUnder(const Platform::Ref<Platform::Transform>& t) {
    return t ? t->sceneObject()->getComponentInChildren<Platform::MeshRenderer>(true) : nullptr;
}

// The tyre renderer of a wheel: wheel -> rolling part -> first child.
Platform::MeshRenderer* tyreRenderer(Platform::Transform* wheel) {
    // Relies on the authored hierarchy: the first child at both levels must lead to the tyre. A
    // null wheel or a missing level gives nullptr, which the callers skip.
    Platform::Transform* rolling = wheel ? wheel->child(0) : nullptr;
    Platform::Transform* tyre = rolling ? rolling->child(0) : nullptr;
    return tyre ? tyre->sceneObject()->getComponent<Platform::MeshRenderer>() : nullptr;
}

}  // namespace

CarController::CarController() {
    matHighlights0_.reserve(10);
    matHighlights1_.reserve(10);
}

CarController::~CarController() = default;

void CarController::fields(Platform::FieldVisitor& v) {
    ACarBase::fields(v);
    using Platform::field;
    field(v, "presetCarController", presetCarController);
    field(v, "doorLF", doorLF);
    field(v, "doorLB", doorLB);
    field(v, "doorRF", doorRF);
    field(v, "doorRB", doorRB);
    field(v, "trunk", trunk);
    field(v, "chargerL", chargerL);
    field(v, "chargerR", chargerR);
    field(v, "licenses", licenses);
    field(v, "ceiling", ceiling);
    field(v, "acController", acController);
}

void CarController::awake() {
    ACarBase::awake();
    mpbHighlight_.clear();
    lightMgr_ = std::make_unique<LightMgr>(presetCarController);
    lightMgr_->setLight(false);
    setupDoor({doorLF, doorLB, doorRF, doorRB});
    setupDoorWindow(doorWindows);
    setupTrunk(trunk);
    setupCeiling();
    resetConfig(false);
    setupWheelTires();
}

// This class owns the ceiling tween, and its callback captures this, so it is disposed here along
// with the base class's cleanup.
void CarController::onDestroy() {
    ACarBase::onDestroy();
    if (animCeiling_) animCeiling_->Dispose();
}

// Makes one highlight twin per source material and records the pair in both directions, so that a
// swap can be undone. Materials without the highlight property get no twin and keep their look
// when a part is toggled.
void CarController::prepareHighlight(Platform::MeshRenderer& renderer, int mask) {
    for (const auto& source : renderer.sharedMaterials()) {
        if (!source || !source->hasProperty(Property::Highlight)) continue;
        auto it = matHighlights0_.find(source.get());
        // Renderers that share a material share its twin, and the first call fixes the twin's
        // mask; a later call with another mask does not change it.
        if (it == matHighlights0_.end()) {
            auto twin = std::make_shared<Platform::Material>(*source);
            twin->setName(source->name() + " Instance");
            twin->setInt(Property::Highlight, mask);
            it = matHighlights0_.emplace(source.get(), twin).first;
        }
        // Holding the source here also keeps it alive, so the raw pointer used as key in
        // matHighlights0_ cannot dangle.
        matHighlights1_.try_emplace(it->second.get(), source);
    }
}

// Can be repeated with the same value: a twin is no key in the source map and a source is no key
// in the twin map, so materials already swapped are left as they are.
void CarController::toggleRendererHighlight(Platform::MeshRenderer& renderer, bool on) {
    auto materials = renderer.sharedMaterials();
    if (on) {
        renderer.setPropertyBlock(mpbHighlight_);
        for (auto& m : materials)
            if (auto twin = highlightTwin(m.get())) m = twin;
    } else {
        renderer.setPropertyBlock(Platform::MaterialPropertyBlock());
        for (auto& m : materials)
            if (auto source = highlightSource(m.get())) m = source;
    }
    renderer.setSharedMaterials(std::move(materials));
    // The highlight branches of the setters return before they set isDirty, so the swap asks for
    // rendering itself.
    CarRP::CarPipeline::startRender(visibleChangeSeconds);
}

std::shared_ptr<Platform::Material> CarController::highlightTwin(const Platform::Material* source) const {
    auto it = matHighlights0_.find(source);
    return it == matHighlights0_.end() ? nullptr : it->second;
}

std::shared_ptr<Platform::Material> CarController::highlightSource(const Platform::Material* twin) const {
    auto it = matHighlights1_.find(twin);
    return it == matHighlights1_.end() ? nullptr : it->second;
}

void CarController::setupDoor(const std::vector<Platform::Ref<Platform::Transform>>& doors) {
    ACarBase::setupDoor(doors);
    for (std::size_t i = 0; i < doorValues.size(); ++i) {
        // The glass may lie below the door's own pivot. It is left out here so that it does not
        // light up with the door and can take the extra layer mask in setupDoorWindow. Only the
        // first renderer under the window counts as glass.
        const Platform::MeshRenderer* glass = i < doorWindows.size() ? firstRendererUnder(doorWindows[i]) : nullptr;
        auto& list = doorRenderers_[doorValues[i]];
        // Cleared before the range check, so a corner without an authored door ends with an empty
        // list instead of renderers from an earlier setup.
        list.clear();
        if (i >= doors.size()) continue;
        for (Platform::MeshRenderer* renderer : renderersUnder(doors[i])) {
            if (renderer == glass) continue;
            prepareHighlight(*renderer, static_cast<int>(layerMaskDefault));
            list.emplace_back(renderer);
        }
    }
}

void CarController::setupDoorWindow(const std::vector<Platform::Ref<Platform::Transform>>& windows) {
    ACarBase::setupDoorWindow(windows);
    for (std::size_t i = 0; i < doorValues.size(); ++i) {
        Platform::MeshRenderer* glass = i < doorWindows.size() ? firstRendererUnder(doorWindows[i]) : nullptr;
        if (glass) prepareHighlight(*glass, static_cast<int>(layerMaskExtra));
        // A corner without glass stores null, which setDoorWindow tests before it toggles the
        // highlight.
        doorWindowRenderers_[doorValues[i]] = glass;
    }
}

void CarController::setupTrunk(const Platform::Ref<Platform::Transform>& pivot) {
    ACarBase::setupTrunk(pivot);
    trunkRenderers_.clear();
    for (Platform::MeshRenderer* renderer : renderersUnder(pivot)) {
        prepareHighlight(*renderer, static_cast<int>(layerMaskDefault));
        trunkRenderers_.emplace_back(renderer);
    }
}

void CarController::setDoor(DoorID doorID, float v, bool isAnim) {
    // The id is looked up as one key and not split into corners: LF | RF = 5 is not treated as two
    // doors.
    auto state = stateDoors_.find(doorID);
    if (state == stateDoors_.end()) {
        Platform::Log::warning(sceneObject()->name() + ".setDoor: " + std::to_string(bits(doorID)) + " names no door");
        return;
    }
    // Recorded in both modes, because setIsHighlight replays these states when the mode changes. A
    // value set during highlighting therefore becomes the door's opening afterwards.
    state->second = v;
    if (_isHighlight) {
        // Highlighting has no degrees: 0.2 and 1 both light the whole door, and 0 restores its
        // materials.
        for (const auto& renderer : doorRenderers_[doorID])
            if (renderer) toggleRendererHighlight(*renderer, v > 0.0f);
        return;
    }
    animDoors_.at(doorID)->setProgress(v, isAnim);
    isDirty = true;
}

void CarController::setDoorWindow(DoorID doorID, float v, bool isAnim) {
    auto state = stateDoorWindows_.find(doorID);
    if (state == stateDoorWindows_.end()) {
        Platform::Log::warning(sceneObject()->name() + ".setDoorWindow: " + std::to_string(bits(doorID)) + " names no window");
        return;
    }
    state->second = v;
    if (_isHighlight) {
        if (const auto& glass = doorWindowRenderers_[doorID]) toggleRendererHighlight(*glass, v > 0.0f);
        return;
    }
    animDoorWindows_.at(doorID)->setProgress(v, isAnim);
    isDirty = true;
}

void CarController::setTrunk(float value, bool isAnim) {
    stateTrunk_ = value;
    if (_isHighlight) {
        for (const auto& renderer : trunkRenderers_)
            if (renderer) toggleRendererHighlight(*renderer, value > 0.0f);
        return;
    }
    if (animTrunk_) animTrunk_->setProgress(value, isAnim);
    isDirty = true;
}

// Clears every part in the old mode, flips the flag, then applies the saved states in the new
// mode. With a door at 1, entering starts its closing tween and then swaps in the twins; leaving
// puts the source materials back and then opens the door again. Flipping the flag first would send
// the clearing calls down the wrong branch and leave doors open or materials swapped.
void CarController::setIsHighlight(bool value) {
    if (value == _isHighlight) return;
    auto setDurations = [this](float door, float window, float trunkDuration) {
        for (auto& [id, anim] : animDoors_) anim->setDuration(door);
        for (auto& [id, anim] : animDoorWindows_) anim->setDuration(window);
        if (animTrunk_) animTrunk_->setDuration(trunkDuration);
    };
    // On entry the closing tweens start with an equal duration of 1 s; on leaving, the usual
    // durations are already in place.
    if (value) setDurations(highlightDuration, highlightDuration, highlightDuration);

    // Copies are needed because the clearing calls below overwrite the recorded states with 0.
    const auto doors = stateDoors_;
    const auto windows = stateDoorWindows_;
    const float trunkState = stateTrunk_;

    for (const auto& [id, v] : doors) setDoor(id, 0.0f, true);
    for (const auto& [id, v] : windows) setDoorWindow(id, 0.0f, true);
    setTrunk(0.0f, true);

    _isHighlight = value;

    for (const auto& [id, v] : doors) setDoor(id, v, true);
    for (const auto& [id, v] : windows) setDoorWindow(id, v, true);
    setTrunk(trunkState, true);

    if (value) setDurations(durationDoor, durationDoorWindow, durationTrunk);
}

void CarController::setupCeiling() {
    animCeiling_ = std::make_unique<Common::Tools::AnimEx>([this](::Tools::Anim& a) { updateCeiling(a); }, durationCeiling, 0);
    // The car pipeline's settings are the render loop's active pipeline asset when the car pipeline runs.
    carPipelineAsset_ = dynamic_cast<CarRP::CarPipelineAsset*>(Platform::RenderPipelineManager::activeAsset().get());
    if (carPipelineAsset_) {
        carPipelineAsset_->renderingLayerMaskExtra = layerMaskExtra;
    } else {
        Platform::Log::warning(sceneObject()->name() +
                               ": the active pipeline settings are not the car pipeline's; the ceiling fade sets no layer masks");
    }
    // The ceiling's renderers move to the extra layer, which lets the pipeline settings address
    // them apart from the rest of the car.
    for (Platform::MeshRenderer* renderer : renderersUnder(ceiling)) renderer->setRenderingLayerMask(layerMaskExtra);
    // Comes after the asset lookup, because updateCeiling does nothing while no asset is set.
    animCeiling_->setProgress(1.0f, false);
}

void CarController::updateCeiling(::Tools::Anim& anim) {
    CarRP::CarPipelineAsset* asset = carPipelineAsset_.get();
    if (!asset) return;
    switch (anim.state()) {
        case ::Tools::AnimState::Start:
            // A finished forward run leaves both masks at all layers, so the main mask is narrowed
            // again before the ceiling is blended separately.
            asset->renderingLayerMask = layerMaskDefault;
            asset->renderingLayerMaskExtra = anim.speed() > 0.0f ? layerMaskExtra : layerMaskDefault;
            break;
        case ::Tools::AnimState::Update: {
            const float p = anim.progress();
            // Falls slowly at first and faster towards the end: progress 0 gives 1, 0.5 gives 0.75
            // and 1 gives 0.
            asset->ratioExtra = 1.0f - p * p;
            break;
        }
        case ::Tools::AnimState::Stop:
            // A backward run ends with the ceiling still split off on its own mask; a forward run
            // ends with the split removed and both masks covering all layers.
            if (anim.speed() < 0.0f) {
                asset->renderingLayerMask = layerMaskDefault;
                asset->renderingLayerMaskExtra = layerMaskExtra;
            } else {
                asset->renderingLayerMask = layerMaskAll;
                asset->renderingLayerMaskExtra = layerMaskAll;
            }
            break;
    }
}

void CarController::setCeiling(bool v, bool isAnim) {
    if (animCeiling_) animCeiling_->setProgress(v ? 1.0f : 0.0f, isAnim);
}

void CarController::setCarPaint(std::int32_t index, bool isAnim) {
    if (!presetCar || !presetCar->carPaintPreset) return;
    ACarBase::setCarPaint(index, isAnim);
    const auto& presets = presetCar->carPaintPresets;
    if (index < 0 || index >= static_cast<std::int32_t>(presets.size()) || !presets[index]) return;
    const auto& live = presetCar->carPaintPreset->mats;
    const auto& look = presets[index]->mats;
    // Highlighted parts show the twins and not the live materials, so the twins need the new paint
    // too; otherwise a highlighted door would keep the old colour. Materials without a twin are
    // skipped.
    for (std::size_t i = std::min(live.size(), look.size()); i-- > 0;) {
        auto twin = highlightTwin(live[i].get());
        if (!twin || !look[i]) continue;
        twin->copyPropertiesFromMaterial(*look[i]);
        // The property copy also replaces the twin's highlight mask with the look's value, so the
        // mask is written again afterwards.
        twin->setInt(Property::Highlight, 1);
    }
}

void CarController::setCharger(Side side, std::int32_t v) {
    Platform::Transform* flap = side == Side::R ? chargerR.get() : side == Side::L ? chargerL.get() : nullptr;
    auto state = stateChargers_.find(side);
    if (state == stateChargers_.end()) {
        Platform::Log::warning(sceneObject()->name() + ".setCharger: " + std::to_string(static_cast<int>(side)) + " names no side");
        return;
    }
    // The state is kept even when this side has no flap object; only the rotation is skipped.
    state->second = v;
    // Any level above 0 opens the flap fully. All three angles are written, so a flap must be
    // authored without local X or Z rotation of its own.
    if (flap) flap->setLocalEulerAngles({0.0f, v > 0 ? chargerOpenAngle : 0.0f, 0.0f});
}

void CarController::setTirePressure(DoorID id, bool v) {
    auto state = stateTirePressures_.find(id);
    if (state == stateTirePressures_.end()) {
        Platform::Log::warning(sceneObject()->name() + ".setTirePressure: " + std::to_string(bits(id)) + " names no corner");
        return;
    }
    state->second = v;
    // The corner's list has a copy for each collected tyre material, across the wheel designs, so
    // the warning colour is still there after a change of design.
    for (const auto& m : matWheelTires_[id])
        if (m) m->setColor(Property::_FXColor, v ? tirePressureWarning : tirePressureNormal);
}

void CarController::setShadowParam(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (!presetCar || !presetCar->matShadow) return;
    // Scale grows while the power falls: v = 0 gives 1 and 1.5, v = 0.5 gives 1.15 and 1, v = 1
    // gives 1.3 and 0.5. Values outside 0 to 1 are clamped first.
    presetCar->matShadow->setFloat(Property::_Scale, 1.0f + (1.3f - 1.0f) * v);
    presetCar->matShadow->setFloat(Property::_Pow, 1.5f - v);
}

// Gives each corner its own tyre materials, so that one tyre can change colour alone. Distinct
// materials are collected from the first wheel of each design, copied once per corner, then
// assigned. Two designs with one tyre material each give 2 entries and, for four corners, 8
// copies.
void CarController::setupWheelTires() {
    std::vector<std::shared_ptr<Platform::Material>> collected;
    for (const auto& design : wheels) {
        Platform::MeshRenderer* tyre = design ? tyreRenderer(design->child(0)) : nullptr;
        if (!tyre) continue;
        for (const auto& m : tyre->sharedMaterials())
            if (m && std::find(collected.begin(), collected.end(), m) == collected.end()) collected.push_back(m);
    }
    matWheelTires_.clear();
    for (DoorID corner : doorValues) {
        auto& copies = matWheelTires_[corner];
        // Copies keep the order of collected, so one index finds the same source material in every
        // corner's list.
        for (const auto& m : collected) copies.push_back(std::make_shared<Platform::Material>(*m));
    }
    // Runs after collecting is complete, because it replaces the shared materials that the first
    // loop reads.
    for (const auto& design : wheels) {
        if (!design) continue;
        for (std::size_t k = 0; k < std::size(wheelCorners); ++k) {
            Platform::MeshRenderer* tyre = tyreRenderer(design->child(k));
            if (!tyre) continue;
            auto it = std::find(collected.begin(), collected.end(), tyre->sharedMaterial());
            // A tyre whose material was not on its design's first wheel has no copy; it keeps its
            // material and does not react to setTirePressure.
            if (it == collected.end()) continue;
            tyre->setSharedMaterial(matWheelTires_[wheelCorners[k]][static_cast<std::size_t>(it - collected.begin())]);
        }
    }
}

// Without a preset or its version asset the result is a default hash, and getVersionName likewise
// gives an empty text, so callers need no null check.
Platform::Hash128 CarController::getVersionHash() const {
    return presetCarController && presetCarController->versionAsset ? presetCarController->versionAsset->getVersionHash()
                                                                    : Platform::Hash128{};
}

std::string CarController::getVersionName() const {
    return presetCarController && presetCarController->versionAsset ? presetCarController->versionAsset->getVersionName()
                                                                    : std::string();
}

}  // namespace Controller
