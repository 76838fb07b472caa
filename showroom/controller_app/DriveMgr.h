#pragma once
// The driving presentation: the car's drive-in the first time a car is shown, and while "driving" the
// wheels' rotation and the moving road, accelerating and braking at 20 rad/s² and stopping the wheels
// only in their rest orientation. Main thread only, except speedMax (written by a host thread) and the
// onChange listener list (any thread).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "showroom/tools/Anim.h"

namespace Controller::App {

class Main;

class DriveMgr {
public:
    static constexpr float durationDriveIn = 1.0f;
    static constexpr float acceleration = 20.0f;
    static constexpr float speedCoastMin = 10.0f;

    explicit DriveMgr(Main* main);
    DriveMgr(const DriveMgr&) = delete;
    DriveMgr& operator=(const DriveMgr&) = delete;
    ~DriveMgr();

    bool isDriving() const { return isDriving_; }
    // A change stores the value, sets angleWheel to 0 and updates the render-time policy.
    void setIsDriving(bool value);
    // The first call of a run drives the car in over 1 s; every later one reports "onCarAnimationFinish" at once.
    void driveIn();
    // The per-frame driving step (page machine, while a CarController is loaded).
    void update();
    // Back to idle at once: drive-in paused, not driving, wheel angle and speed 0, road updated.
    void reset();
    // The road's material values, visibility and the "driving" global from speed and angleWheel.
    void updateRoad();

    // Raised at every drive-in step. Listeners may be added and removed from any thread.
    std::uint64_t addOnChange(std::function<void()> listener);
    void removeOnChange(std::uint64_t id);

    ::Tools::Anim& animDriveIn() { return *animDriveIn_; }
    float angleWheel() const { return angleWheel_; }
    float speed() const { return speed_; }
    bool isFirstTimes() const { return isFirstTimes_; }

    // Top speed in rad/s; written by the host's setDrivingSpeed on its own thread.
    std::atomic<float> speedMax{20.0f};

private:
    using Listeners = std::vector<std::pair<std::uint64_t, std::function<void()>>>;

    void processDriveIn(::Tools::Anim& anim);
    void raiseOnChange() const;

    std::unique_ptr<::Tools::Anim> animDriveIn_;
    Main* main_;
    float angleWheel_ = 0.0f;
    float speed_ = 0.0f;
    bool isDriving_ = false;
    bool isFirstTimes_ = true;
    std::atomic<std::shared_ptr<const Listeners>> onChange_{std::make_shared<const Listeners>()};
    std::atomic<std::uint64_t> lastListenerId_{0};
};

}  // namespace Controller::App
