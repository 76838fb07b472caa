#pragma once
// The phase of a state machine's current state, as its callback sees it.

#include <cstdint>

namespace StateMachine {

enum class Statues : std::int32_t {
    New = 0,      // once per enumeration value, at the first play of a new machine
    Init = 1,     // the first time a state is entered during the machine's life
    Start = 2,    // every time a state is entered
    Update = 3,   // every frame while a state is current
    Stop = 4,     // when the current state is left
    Pause = 5,    // declared only; no machine enters it
    Resume = 6,   // declared only; no machine enters it
    Dispose = 7,  // once per enumeration value, when the machine is disposed
};

}  // namespace StateMachine
