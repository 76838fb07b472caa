/*
 * Answers a view request by recording the current camera pose and lens shift as the start, and the
 * view's preset and page offset as the end, then letting the animation drive processAnim between
 * them. A request that is already satisfied, or that has no preset or camera, reports to the host
 * without a flight. The end fields outlive the flight, because the next request is compared with
 * them.
 */
#include "showroom/controller_app/ViewMgr.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "showroom/car_rp/CarPipeline.h"
#include "showroom/controller_app/API_Bridge.h"
#include "showroom/controller_app/Func.h"
#include "showroom/controller_app/Main.h"
#include "showroom/controller_app/SceneMgr.h"

namespace Controller::App {

ViewMgr::ViewMgr(Main* main) : main_(main) {
    animCam_ = std::make_unique<Common::Tools::AnimEx>([this](::Tools::Anim& anim) { processAnim(anim); }, durationCam);
}

ViewMgr::~ViewMgr() { animCam_->Dispose(); }

float ViewMgr::ease(float p) {
    const float a = std::pow(1.0f - p, 2.7f);
    const float b = (1.0f - a) * (1.0f - a);
    return 0.5f * b + 0.5f * b * b * (3.0f - 2.0f * b);
}

glm::vec2 ViewMgr::lensShift() const {
    auto* cam = main_->camController.get();
    auto* camera = cam ? cam->cam.get() : nullptr;
    return camera ? camera->lensShift() : glm::vec2(0.0f);
}

void ViewMgr::setLensShift(const glm::vec2& offset) {
    auto* cam = main_->camController.get();
    if (auto* camera = cam ? cam->cam.get() : nullptr) camera->setLensShift(offset);
}

void ViewMgr::set(ViewType viewType, bool isAnim) {
    const auto stored = layoutOffsets_.find(Func::SN_ViewType(viewType));
    const glm::vec2 offset = stored == layoutOffsets_.end() ? glm::vec2(0.0f) : stored->second;
    const auto index = static_cast<std::size_t>(viewType);
    std::shared_ptr<XInput::CamPreset> target = index < main_->views.size() ? main_->views[index] : nullptr;
    auto* cam = main_->camController.get();
    if (!target || !cam) {
        // Nothing to fly to or with: the view counts as reached.
        viewTypeEnd_ = viewType;
        API_Bridge::onSetViewFinish(static_cast<int>(viewType));
        return;
    }
    const glm::vec2 d = offset - layoutOffsetEnd_;
    // The squared distance is tested, so offsets closer than 0.00001 count as equal. A changed
    // offset needs a flight even when the preset is the same.
    if (glm::dot(d, d) < 1e-10f) {
        // Presets are compared by pointer. The running flight is not restarted, and its Stop will
        // report once more.
        if (animCam_->isPlaying() && viewEnd_ == target) {
            API_Bridge::onSetViewFinish(static_cast<int>(viewType));
            return;
        }
        if (!cam->isDiff(*target)) {
            API_Bridge::onSetViewFinish(static_cast<int>(viewType));
            return;
        }
    }
    viewEnd_ = target;
    viewTypeEnd_ = viewType;
    layoutOffsetEnd_ = offset;
    // Starting from the live pose, not from the previous target, keeps an interrupted flight from
    // jumping.
    viewStart_ = cam->getPreset();
    layoutOffsetStart_ = lensShift();
    if (isAnim)
        animCam_->replay();
    else
        animCam_->setProgress(1.0f, false);
}

void ViewMgr::processAnim(::Tools::Anim& anim) {
    auto* cam = main_->camController.get();
    if (!cam || !viewEnd_) return;
    switch (anim.state()) {
        case ::Tools::AnimState::Update: {
            const float x = ease(anim.progress());
            if (viewStart_) cam->lerp(*viewStart_, *viewEnd_, x);
            setLensShift(layoutOffsetStart_ + (layoutOffsetEnd_ - layoutOffsetStart_) * std::clamp(x, 0.0f, 1.0f));
            break;
        }
        case ::Tools::AnimState::Stop:
            // The exact end values are written before the host is told, so no easing remainder is
            // left in the pose.
            cam->setPreset(*viewEnd_);
            setLensShift(layoutOffsetEnd_);
            API_Bridge::onSetViewFinish(static_cast<int>(viewTypeEnd_));
            break;
        case ::Tools::AnimState::Start:
            break;
    }
}

void ViewMgr::setLayoutOffset(SN state, const glm::vec2& offset) {
    // The offset must be stored before set() below, which looks it up again.
    layoutOffsets_.try_emplace(state, offset);
    if (state != SN::Default) return;
    set(ViewType::Default, false);
    if (auto* scene = main_->sceneMgr ? main_->sceneMgr->sceneCur() : nullptr) scene->onUpdateCamParam();
    CarRP::CarPipeline::startRender(0.1f);
}

}  // namespace Controller::App
