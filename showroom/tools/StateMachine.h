#pragma once
// A state machine over an enumeration T without a transition table: the owner calls play(state) to
// switch, and the one callback reads stateCur and statues to act on every phase (New, Init, Start,
// Update every frame, Stop, Dispose). The machine steps itself through the Dispatcher's per-frame
// callbacks from construction until Dispose or destruction. Main thread only; play may be called from
// inside the callback, and then runs to its end before the interrupted play carries on.

#include <unordered_set>

#include "showroom/tools/AStateMachine.h"
#include "showroom/tools/Callback.h"
#include "showroom/tools/Dispatcher.h"
#include "showroom/tools/EnumValues.h"

namespace StateMachine {

template <Tools::Enumerated T>
class StateMachine : public AStateMachine {
public:
    explicit StateMachine(Process process) : AStateMachine(std::move(process)) {
        stateInits_.reserve(10);
        Tools::Dispatcher::addUpdateCallback(stepCallback());
    }
    // Leaves the per-frame callbacks without reporting anything.
    ~StateMachine() override { Tools::Dispatcher::removeUpdateCallback(stepCallback()); }

    // Switches to state: Stop for the state being left (stateGoto tells where to), Init on a state's
    // first entry, Start, then Update every frame. Playing the running state again does nothing. The first
    // play of a machine reports New for every value of T first.
    void play(T state) {
        if (statues_ == Statues::New) {
            for (T value : Tools::EnumValues<T>::values) {
                stateCur_ = value;
                process();
            }
            stateCur_ = T{};
            statues_ = Statues::Stop;
        }
        if (stateCur_ == state && statues_ == Statues::Update) return;
        stateGoto_ = state;
        if (statues_ != Statues::Stop) {
            statues_ = Statues::Stop;
            process();
        }
        stateFrom_ = stateCur_;
        stateCur_ = state;
        if (!stateInits_.contains(state)) {
            statues_ = Statues::Init;
            process();
            stateInits_.insert(stateCur_);
        }
        statues_ = Statues::Start;
        process();
        statues_ = Statues::Update;
    }

    // Leaves the per-frame callbacks, then reports Dispose for every value of T in ascending order; the
    // state that was current gets no Stop.
    void Dispose() override {
        Tools::Dispatcher::removeUpdateCallback(stepCallback());
        for (T value : Tools::EnumValues<T>::values) {
            statues_ = Statues::Dispose;
            stateCur_ = value;
            process();
        }
    }

    T stateCur() const { return stateCur_; }
    T stateFrom() const { return stateFrom_; }
    T stateGoto() const { return stateGoto_; }
    const std::unordered_set<T>& stateInits() const { return stateInits_; }

private:
    Tools::Callback stepCallback() { return Tools::Callback(this, &StateMachine::update); }

    // The per-frame step; only a machine in Update calls back, so a machine disposed earlier in this
    // frame stays silent.
    void update() {
        if (statues_ == Statues::Update) process();
    }

    T stateCur_{};
    T stateFrom_{};
    T stateGoto_{};
    std::unordered_set<T> stateInits_;
};

}  // namespace StateMachine
