#pragma once
// Flies the orbit camera to the authored preset of a requested view in a 0.7 s eased flight, shifting
// the projection at the same time to the layout offset of the page the view belongs to, and tells the
// host "onSetViewFinish" when the view is reached. Main thread only.

#include <map>
#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "showroom/common/AnimEx.h"
#include "showroom/controller_app/SN.h"
#include "showroom/controller_app/ViewType.h"
#include "showroom/x_input/CamPreset.h"

namespace Controller::App {

class Main;

class ViewMgr {
public:
    static constexpr float durationCam = 0.7f;

    explicit ViewMgr(Main* main);
    ViewMgr(const ViewMgr&) = delete;
    ViewMgr& operator=(const ViewMgr&) = delete;
    ~ViewMgr();

    // Starts the flight to viewType (a valid index of main->views), or reports at once that it is there.
    void set(ViewType viewType, bool isAnim);
    // Stores a page's offset (the first one stored for a page stays); for Default also jumps to the
    // default view, tells the current default scene and asks for 0.1 s of live frames.
    void setLayoutOffset(SN state, const glm::vec2& offset);

    ViewType viewTypeEnd() const { return viewTypeEnd_; }
    const std::map<SN, glm::vec2>& layoutOffsets() const { return layoutOffsets_; }
    Common::Tools::AnimEx& animCam() { return *animCam_; }
    const glm::vec2& layoutOffsetEnd() const { return layoutOffsetEnd_; }

    // The flight's easing: 0 at p = 0, 1 at p = 1, rising without overshoot and settling slowly.
    static float ease(float p);

private:
    void processAnim(::Tools::Anim& anim);
    void setLensShift(const glm::vec2& offset);
    glm::vec2 lensShift() const;

    Main* main_;
    std::map<SN, glm::vec2> layoutOffsets_;
    std::unique_ptr<Common::Tools::AnimEx> animCam_;
    std::optional<XInput::CamPreset> viewStart_;
    std::shared_ptr<XInput::CamPreset> viewEnd_;
    ViewType viewTypeEnd_ = ViewType::Default;
    glm::vec2 layoutOffsetStart_{0.0f};
    glm::vec2 layoutOffsetEnd_{0.0f};
};

}  // namespace Controller::App
