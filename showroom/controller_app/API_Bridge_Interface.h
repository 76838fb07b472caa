#pragma once
// The 42 host commands in slot order (HostCommands.h); implemented by the command interface. Every method
// runs on the host's calling thread, possibly on several threads at once, and answers at once.

#include <string>

#include "showroom/api_bridge_builder/ResultMessage.h"
#include "showroom/controller_app/HostCommands.h"

namespace Controller::App {

class API_Bridge_Interface {
public:
    virtual ~API_Bridge_Interface() = default;

#define SHOWROOM_DECLARE_COMMAND(slot, R, name, D, P, A) virtual R name P = 0;
    SHOWROOM_HOST_COMMANDS(SHOWROOM_DECLARE_COMMAND)
#undef SHOWROOM_DECLARE_COMMAND
};

}  // namespace Controller::App
