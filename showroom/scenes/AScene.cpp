/*
 * Turns show and hide requests into the progress of one tween, whose callback hands its states to
 * the derived scene's processAnim.
 */
#include "showroom/scenes/AScene.h"

namespace Controller::App {

AScene::~AScene() = default;

void AScene::setup(Main* main) {
    main_ = main;
    anim_ = std::make_unique<Tools::Anim>([this](Tools::Anim& anim) { processAnim(anim); }, durationAnim);
}

void AScene::setVisible(bool value, bool isAnim) {
    if (anim_) anim_->setProgress(value ? 1.0f : 0.0f, isAnim);
}

void AScene::onDestroy() {
    if (anim_) anim_->Dispose();
}

}  // namespace Controller::App
