#pragma once
// The static switchboard between the host and the module: registers the listener with the host, forwards
// every command to the command interface and sends every callback to the host class.

#include <string>
#include <string_view>

#include "showroom/controller_app/API_Bridge_Interface.h"

namespace Controller::App {

class API_Bridge {
public:
    static constexpr std::string_view hostClassName = "com.lumex.mynativeapp.API";
    static constexpr std::string_view hostInterfaceName = "com.lumex.mynativeapp.Interface_Android_Lumex";

    // Stores api, looks the host class up, builds the listener and hands it to the host. Main thread, once per
    // start-up, before any command can arrive. api must outlive every command the host sends afterwards. A
    // second call replaces api, the host class and the listener; commands then reach the new api.
    static void setup(API_Bridge_Interface* api);
    // Forgets api when it is the registered command interface (its owner is going away); commands that
    // arrive later fail as without an api. Main thread.
    static void release(API_Bridge_Interface* api);

    // Forwarders: each calls the same command on the stored api and returns its answer unchanged. The host's
    // threads; only reached through the listener, so setup has run. With no api stored (setup(nullptr), or
    // after release) every command fails with "<command> : no command interface" (isCarReady answers false)
    // and the first one writes the error to the log.
#define SHOWROOM_DECLARE_FORWARDER(slot, R, name, D, P, A) static R name P;
    SHOWROOM_HOST_COMMANDS(SHOWROOM_DECLARE_FORWARDER)
#undef SHOWROOM_DECLARE_FORWARDER

    // Callbacks to the host class. Any thread; never wait for the host. A failure on the way (no host class,
    // no such method, the host's code raised an error) only writes the warning "<name> not found".
    static void onGameReady();
    static void onLoadCarStart();
    static void onLoadCarProgress(float progress);
    static void onLoadCarFinish();
    static void onLoadCarError(const std::string& error);
    static void onRemoveCarFinish();
    static void onCarAnimationFinish();
    static void onSetViewFinish(int viewType);
    static void onClickCar();
    static void onClearCacheCallback(bool cleared);
    static void onErrorLog(const std::string& message, const std::string& stackTrace);
};

}  // namespace Controller::App
