#pragma once
// Base of the command interface: the commands that concern only the pipeline settings and the car's
// presets (drive type, paint, wheels, interior, anti-aliasing, frame rate, post-processing, extras), and
// the answer for a missing car. Every command runs on a host thread, reads the root's published snapshot
// (never the scene), answers at once and queues its scene work on the Dispatcher: plain work for the
// pipeline, work keyed to the car (by the code in the snapshot) for the car, dropped when that car is
// gone by the time it runs.

#include <cstdint>
#include <functional>
#include <string>

#include "showroom/api_bridge_builder/ResultMessage.h"
#include "showroom/common/AMain.h"
#include "showroom/common/CarType.h"

namespace Common {

class AAPI {
public:
    using ResultMessage = APIBridgeBuilder::ResultMessage;

    explicit AAPI(AMain* amain);
    AAPI(const AAPI&) = delete;
    AAPI& operator=(const AAPI&) = delete;
    virtual ~AAPI() = default;

    ResultMessage setCarType(const std::string& strType);
    ResultMessage setCarPaint(int v);
    ResultMessage setWheelType(int v);
    ResultMessage setInteriorMaterial(int v);
    ResultMessage setMSAA(int value);
    ResultMessage setTargetFPS(int value);
    ResultMessage setFX(bool enable);
    ResultMessage setConfigExtra(int id, float v);

    // A CarType text: a member name (ASCII letters compared without regard to case), a decimal integer
    // in -128..127, or several of these separated by commas, combined by bitwise or; blanks around each
    // part are ignored. False for a missing, empty or other text.
    static bool parseCarType(const std::string& text, Car::CarType& value);

    // result false, "Failed, please wait until car loaded".
    const ResultMessage errorWaitCarLoaded;
    AMain* const amain;

protected:
    // Work on the car of `view` in the next frame, with the car that is current then, only when it is
    // still the same car.
    void invokeOnCar(const HostView& view, std::function<void(Car::ACarBase&)> work) const;
    // The shared check of paint, wheel and interior indices against a count.
    ResultMessage setPresetIndex(const HostView& view, const char* name, int v, int count,
                                 std::function<void(Car::ACarBase&)> work) const;
};

}  // namespace Common
