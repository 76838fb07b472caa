#pragma once
// Base of every state machine: the phase of the current state and the one callback that is told about
// every phase. Main thread only.

#include <functional>
#include <utility>

#include "showroom/tools/Statues.h"

namespace StateMachine {

class AStateMachine {
public:
    using Process = std::function<void()>;

    explicit AStateMachine(Process process) : process_(std::move(process)) {}
    AStateMachine(const AStateMachine&) = delete;
    AStateMachine& operator=(const AStateMachine&) = delete;
    virtual ~AStateMachine() = default;

    virtual void Dispose() = 0;

    Statues statues() const { return statues_; }

protected:
    void process() const {
        if (process_) process_();
    }

    // Written by the machine and by derived machines only.
    Statues statues_ = Statues::New;

private:
    const Process process_;
};

}  // namespace StateMachine
