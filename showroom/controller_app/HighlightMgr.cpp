/*
 * A tween drives both the highlight material's ratio and the lifetime of a draw step hooked into
 * the render pipeline. setEnabled only picks the tween's target; processAnim does the rest from
 * the tween's state and direction. drawHandler_ holds the hook's id, with 0 meaning that nothing
 * is registered.
 */
#include "showroom/controller_app/HighlightMgr.h"

#include <glm/mat4x4.hpp>

#include "platform/render/CommandBuffer.h"
#include "platform/render/Material.h"
#include "showroom/controller_app/Main.h"
#include "showroom/controller_app/Property.h"
#include "showroom/xrp/Const.h"
#include "showroom/xrp/XPipeline.h"

namespace Controller::App {

HighlightMgr::HighlightMgr(Main* main) : main_(main) {
    anim_ = std::make_unique<Common::Tools::AnimEx>([this](::Tools::Anim& anim) { processAnim(anim); }, duration);
}

// The tween and the draw step both capture this, so both must be gone before the members are
// destroyed.
HighlightMgr::~HighlightMgr() {
    anim_->Dispose();
    removeDraw();
}

void HighlightMgr::setEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    anim_->setProgress(value ? 1.0f : 0.0f, true);
}

void HighlightMgr::removeDraw() {
    if (drawHandler_) XRP::XPipeline::afterRenderTransparent.remove(drawHandler_);
    drawHandler_ = 0;
}

void HighlightMgr::processAnim(::Tools::Anim& anim) {
    // The sign of the speed gives the direction, so a run begins at Start when playing forwards
    // and at Stop when playing backwards.
    const bool starting = (anim.state() == ::Tools::AnimState::Start && anim.speed() > 0.0f) ||
                          (anim.state() == ::Tools::AnimState::Stop && anim.speed() < 0.0f);
    if (starting) {
        // Clearing any earlier hook first keeps a restarted forward run from drawing the highlight
        // twice.
        removeDraw();
        if (anim.speed() > 0.0f) {
            drawHandler_ = XRP::XPipeline::afterRenderTransparent.add(
                [this](Platform::CommandBuffer& cmd, Platform::RenderContext&, XRP::XCameraConfig&, const Platform::CullingResults&) {
                    // Checked at draw time, since the hook is registered whether or not a material
                    // is present.
                    if (!main_->matHighlight) return;
                    cmd.drawMesh(XRP::Const::fullscreenTriangle(), glm::mat4(1.0f), main_->matHighlight, 0, 0);
                    cmd.drawMesh(XRP::Const::fullscreenTriangle(), glm::mat4(1.0f), main_->matHighlight, 0, 1);
                });
        }
    }
    if (main_->matHighlight) main_->matHighlight->setFloat(Property::ratioHighlight, anim.progress());
    if (anim.state() == ::Tools::AnimState::Start && anim.speed() < 0.0f) removeDraw();
}

}  // namespace Controller::App
