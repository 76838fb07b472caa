#pragma once
// The full-screen highlight behind the car on the car-centre page: a 1 s tween towards 1 when enabled
// and towards 0 when disabled, "ratioHighlight" on the highlight material following it, and a draw step
// after the transparent pass (the material's pass 0, then pass 1, on the full-screen triangle) while the
// highlight is shown. Only page reactions that this system never enters enable it. Main thread only.

#include <cstdint>
#include <memory>

#include "showroom/common/AnimEx.h"

namespace Controller::App {

class Main;

class HighlightMgr {
public:
    static constexpr float duration = 1.0f;

    explicit HighlightMgr(Main* main);
    HighlightMgr(const HighlightMgr&) = delete;
    HighlightMgr& operator=(const HighlightMgr&) = delete;
    ~HighlightMgr();

    bool enabled() const { return enabled_; }
    // Animates towards 1 (true) or 0, only on a change.
    void setEnabled(bool value);
    bool isDrawing() const { return drawHandler_ != 0; }
    Common::Tools::AnimEx& anim() { return *anim_; }

private:
    void processAnim(::Tools::Anim& anim);
    void removeDraw();

    Main* main_;
    bool enabled_ = false;
    std::unique_ptr<Common::Tools::AnimEx> anim_;
    std::uint64_t drawHandler_ = 0;
};

}  // namespace Controller::App
