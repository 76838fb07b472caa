#pragma once
// A command set for tests: records each command with its slot and arguments and answers with a text that
// repeats them (see echo), result true on even slots and false on odd ones; isCarReady answers whether
// its argument is "ready". Safe to call from several threads at once.

#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "showroom/controller_app/API_Bridge_Interface.h"
#include "platform/host/HostValue.h"

namespace BridgeTest {

class EchoApi : public Controller::App::API_Bridge_Interface {
public:
    struct Received {
        int slot;
        std::vector<Platform::HostValue> args;
    };

    // "<command>|<arg>|<arg>...": integers in decimal, floats as "f" and the eight hex digits of their bits,
    // booleans as true/false, texts unchanged.
    static std::string echo(std::string_view command, std::span<const Platform::HostValue> args);
    static APIBridgeBuilder::ResultMessage answer(int slot, std::string_view command,
                                                  std::span<const Platform::HostValue> args);

    std::optional<Received> last() const;

#define SHOWROOM_ECHO_COMMAND(slot, R, name, D, P, A) R name P override;
    SHOWROOM_HOST_COMMANDS(SHOWROOM_ECHO_COMMAND)
#undef SHOWROOM_ECHO_COMMAND

private:
    APIBridgeBuilder::ResultMessage receive(int slot, std::string_view command, std::vector<Platform::HostValue> args);
    template <class R>
    R respond(int slot, std::string_view command, std::vector<Platform::HostValue> args);

    mutable std::mutex mutex_;
    std::optional<Received> last_;
};

}  // namespace BridgeTest
