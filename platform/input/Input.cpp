/*
 * Collects touch, mouse and wheel events as they are injected and turns them into one consistent
 * state per frame. The inject functions validate an event, queue it under mutex_ and wake the
 * frame loop; sample() takes the queues at the start of a frame and updates touches_ and mouse_
 * without holding the lock. Events that would hide a begin, end, press or release within one frame
 * go back to the front of the queue for the next one.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/FrameWake.h"
#include "platform/core/Log.h"
#include "platform/core/Player.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"

namespace Platform {
namespace {

bool finite(const glm::vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A phase may be cast from a raw integer, so its range is checked; this relies on Began being the
// first enumerator and Cancelled the last.
bool validPhase(TouchPhase phase) {
    const auto raw = static_cast<std::int32_t>(phase);
    return raw >= static_cast<std::int32_t>(TouchPhase::Began) && raw <= static_cast<std::int32_t>(TouchPhase::Cancelled);
}

bool endsFinger(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }

}  // namespace

Input& Input::main() { return Runtime::current().part<Input>(); }

// The caller must hold mutex_. Touches and buttons share one limit, and the warning appears once
// until the next sample() clears the flag, so a stalled frame loop does not flood the log.
bool Input::roomForEvent() {
    if (pendingTouches_.size() + pendingButtons_.size() < maxPendingEvents) return true;
    if (!overflowReported_) {
        overflowReported_ = true;
        Log::warning("Input: more than " + std::to_string(maxPendingEvents) + " events wait for a frame; dropping new ones");
    }
    return false;
}

void Input::injectTouch(std::int32_t fingerId, TouchPhase phase, const glm::vec2& position) {
    if (!validPhase(phase)) {
        Log::warning("Input: touch of finger " + std::to_string(fingerId) + " with unknown phase " +
                     std::to_string(static_cast<std::int32_t>(phase)) + " dropped");
        return;
    }
    if (!finite(position)) {
        Log::warning("Input: touch of finger " + std::to_string(fingerId) + " at a non-finite position dropped");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (roomForEvent()) pendingTouches_.push_back({fingerId, phase, position});
    }
    // Called once mutex_ is released, so a sample() set off by it does not wait for this call.
    FrameWake::wake();
}

void Input::injectMousePosition(const glm::vec2& position) {
    if (!finite(position)) {
        Log::warning("Input: mouse at a non-finite position dropped");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Only the latest position matters, so it is overwritten rather than queued and does not
        // count toward the event limit.
        pendingMousePosition_ = position;
    }
    FrameWake::wake();
}

void Input::injectMouseButton(MouseButton button, bool down) {
    const auto index = static_cast<std::int32_t>(button);
    // sampleButtons indexes its arrays with this value, so an out-of-range button must not reach
    // the queue.
    if (index < 0 || index >= static_cast<std::int32_t>(mouseButtonCount)) {
        Log::warning("Input: unknown mouse button " + std::to_string(index) + " dropped");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (roomForEvent()) pendingButtons_.push_back({button, down});
    }
    FrameWake::wake();
}

void Input::injectScroll(float steps) {
    if (!std::isfinite(steps)) {
        Log::warning("Input: non-finite wheel movement dropped");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Adds up between frames: three events of 1 give one frame a scroll of 3.
        pendingScroll_ += steps;
    }
    FrameWake::wake();
}

void Input::sample() {
    // A finger or button held down keeps the frames coming (a long press is measured over frames).
    if (!heldSource_) heldSource_ = FrameWake::addSource([this] { return held(); });
    std::deque<TouchEvent> touchEvents;
    std::deque<ButtonEvent> buttonEvents;
    {
        // Takes everything in one locked step, so injecting threads are held up only for the
        // swaps, and events arriving later belong to the next frame.
        std::lock_guard lock(mutex_);
        touchEvents.swap(pendingTouches_);
        buttonEvents.swap(pendingButtons_);
        mouse_.position = pendingMousePosition_;
        mouse_.scrollY = pendingScroll_;
        pendingScroll_ = 0.0f;
        overflowReported_ = false;
    }
    screenSize_ = {Screen::width(), Screen::height()};
    sampleTouches(std::move(touchEvents));
    sampleButtons(std::move(buttonEvents));
}

// A finger that has just ended is still in touches_, so one more frame is requested, and that
// frame removes it.
bool Input::held() const {
    if (!touches_.empty()) return true;
    return std::any_of(mouse_.held.begin(), mouse_.held.end(), [](bool b) { return b; });
}

Input::~Input() {
    // The source captured this, so it must be gone before the object is.
    if (heldSource_) FrameWake::removeSource(heldSource_);
}

void Input::sampleTouches(std::deque<TouchEvent> events) {
    // An ended finger stays visible for exactly one frame; it is removed at the start of the next.
    std::erase_if(touches_, [](const Touch& t) { return endsFinger(t.phase); });

    std::unordered_map<std::int32_t, FingerFrame> frame;
    // Remembers where each finger stood before this frame's events, as the base for its delta.
    for (const auto& t : touches_) frame[t.fingerId] = {t.position};
    const auto find = [this](std::int32_t id) {
        return std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; });
    };

    // A finger takes at most one begin or end per frame; its later events wait for the next frame, in order.
    std::unordered_set<std::int32_t> deferred;
    std::deque<TouchEvent> later;
    for (const auto& e : events) {
        // Once one event of a finger is put off, all its later ones must follow, or they would
        // overtake it.
        if (deferred.contains(e.fingerId)) {
            later.push_back(e);
            continue;
        }
        auto touch = find(e.fingerId);
        if (touch == touches_.end()) {
            // An end for an unknown finger has nothing to finish, for example after reset().
            if (endsFinger(e.phase)) continue;
            if (touches_.size() >= maxTouches) {
                Log::warning("Input: more than " + std::to_string(maxTouches) + " fingers; finger " +
                             std::to_string(e.fingerId) + " ignored");
                continue;
            }
            // Any phase that is not an end starts an unknown finger, so a Moved arriving after
            // reset() is reported as Began.
            touches_.push_back({e.fingerId, e.position, glm::vec2(0.0f), TouchPhase::Began});
            frame[e.fingerId] = {e.position, true, false};
            continue;
        }
        FingerFrame& f = frame[e.fingerId];
        // A quick tap with Began and Ended in one batch shows Began in this frame and Ended in the
        // next. A new Began after an end waits as well, until the ended touch has been removed.
        const bool conflicts = f.ended || (f.began && endsFinger(e.phase));
        if (conflicts) {
            deferred.insert(e.fingerId);
            later.push_back(e);
            continue;
        }
        touch->position = e.position;
        if (endsFinger(e.phase)) {
            f.ended = true;
            touch->phase = e.phase;
        }
    }

    for (auto& t : touches_) {
        const FingerFrame& f = frame[t.fingerId];
        if (f.began) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = glm::vec2(0.0f);
            continue;
        }
        // Covers all moves of the frame: from x 10 through 12 to 15 gives a delta of 5. Moving
        // away and back gives zero and counts as Stationary.
        t.deltaPosition = t.position - f.startPosition;
        if (!f.ended) t.phase = t.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
    }

    if (!later.empty()) {
        std::lock_guard lock(mutex_);
        // Put in front because events injected during sampling are newer.
        pendingTouches_.insert(pendingTouches_.begin(), later.begin(), later.end());
    }
}

// Turns queued transitions into held, pressed and released flags. Down, up, down in one batch
// takes three frames, so no click is lost.
void Input::sampleButtons(std::deque<ButtonEvent> events) {
    mouse_.pressed.fill(false);
    mouse_.released.fill(false);
    // A button takes at most one transition per frame; its later events wait for the next frame.
    std::array<bool, mouseButtonCount> changed{};
    std::deque<ButtonEvent> later;
    for (const auto& e : events) {
        const auto b = static_cast<std::size_t>(e.button);
        if (changed[b]) {
            later.push_back(e);
            continue;
        }
        // A repeated down or up changes nothing and does not use up the button's transition for
        // this frame.
        if (mouse_.held[b] == e.down) continue;
        mouse_.held[b] = e.down;
        (e.down ? mouse_.pressed : mouse_.released)[b] = true;
        changed[b] = true;
    }
    if (!later.empty()) {
        std::lock_guard lock(mutex_);
        pendingButtons_.insert(pendingButtons_.begin(), later.begin(), later.end());
    }
}

void Input::reset() {
    {
        std::lock_guard lock(mutex_);
        pendingTouches_.clear();
        pendingButtons_.clear();
        pendingScroll_ = 0.0f;
        overflowReported_ = false;
    }
    touches_.clear();
    // The pointer has not moved just because the state was cleared, so its position is kept;
    // pendingMousePosition_ is left alone for the same reason.
    const glm::vec2 position = mouse_.position;
    mouse_ = MouseState{};
    mouse_.position = position;
}

void sampleInputEachFrame(Player& player, Input& input) {
    // The hook keeps a reference, so input must outlive the player's use of it.
    player.setFrameStartHook([&input] { input.sample(); });
}

}  // namespace Platform
