/*
 * Turns host commands into checked, queued work and an immediate answer. A car command takes one
 * snapshot, tests hasCar, checks its argument against that snapshot's counts or masks, and only
 * then reaches invokeOnCar(); the three preset commands share setPresetIndex() for this. setMSAA()
 * and setTargetFPS() need no car and look up the pipeline asset when their queued work runs. A
 * success answer therefore means that the request was accepted, not that the scene has already
 * changed.
 */
#include "showroom/common/AAPI.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "showroom/car_rp/CarPipelineAsset.h"
#include "showroom/common/MessageText.h"
#include "showroom/tools/Dispatcher.h"

namespace Common {

using MessageText::enumText;
using MessageText::format;

namespace {

// The result is a view into the caller's characters, so it must not outlive them; text made only
// of blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because std::tolower is undefined for negative char values other
               // than EOF.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Tries the enum names first and a decimal number second; value is written only on success.
bool parsePart(std::string_view part, std::int32_t& value) {
    part = trimmed(part);
    if (part.empty()) return false;
    for (const auto& entry : enumNames(Car::CarType{})) {
        if (equalsIgnoringCase(part, entry.name)) {
            value = static_cast<std::int32_t>(entry.value);
            return true;
        }
    }
    std::string_view digits = part;
    // std::from_chars accepts a minus sign but no plus, so one leading plus is dropped here: +3
    // gives 3, while ++3 and a lone plus are refused.
    if (digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+') return false;
    std::int32_t number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The end check refuses trailing characters such as 12x, and ec covers numbers too large for
    // 32 bits. The range is that of the int8 to which parseCarType() narrows the result.
    if (ec != std::errc{} || end != digits.data() + digits.size() || number < -128 || number > 127) return false;
    value = number;
    return true;
}

}  // namespace

AAPI::AAPI(AMain* main) : errorWaitCarLoaded(false, "Failed, please wait until car loaded"), amain(main) {}

// Leaves value untouched on failure. For "1, 2" the loop reads 1, then 2 with its blank trimmed,
// and combines them to 3. An empty part fails the whole text, so "1," and "1,,2" are refused.
bool AAPI::parseCarType(const std::string& text, Car::CarType& value) {
    if (trimmed(text).empty()) return false;
    std::int32_t combined = 0;
    std::string_view rest = text;
    while (true) {
        const auto comma = rest.find(',');
        std::int32_t part = 0;
        // Without a further comma, comma is npos and substr takes all the remaining text.
        if (!parsePart(rest.substr(0, comma), part)) return false;
        combined |= part;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    value = static_cast<Car::CarType>(static_cast<std::int8_t>(combined));
    return true;
}

// The queued lambda holds copies of the code and the work but only a raw AMain pointer, so the
// AMain must outlive the queue. The car is looked up when the work runs, so no car pointer is kept
// across frames.
void AAPI::invokeOnCar(const HostView& view, std::function<void(Car::ACarBase&)> work) const {
    AMain* main = amain;
    ::Tools::Dispatcher::BeginInvokeWithCode(view.carCode, [main, work = std::move(work)](std::int32_t code) {
        Car::ACarBase* car = main->car();
        if (!::Tools::Dispatcher::CheckWithObj(car, code)) return;
        work(*car);
    });
}

AAPI::ResultMessage AAPI::setCarType(const std::string& strType) {
    const auto view = amain->hostView();
    if (!view->hasCar) return errorWaitCarLoaded;
    Car::CarType value{};
    if (!parseCarType(strType, value)) return {false, "setCarType : (" + strType + ") not support"};
    const auto bits = static_cast<std::int32_t>(value);
    const auto supported = static_cast<std::int32_t>(view->carTypes);
    // Refuses a request with a bit outside the supported mask: with supported 3, a request of 1
    // passes, while 4 & ~3 leaves 4 and fails. A value of 0 passes for every mask.
    if ((bits & ~supported) != 0)
        return {false, format("{0} failed, {1} not support {2}", {"setCarType", view->carName, enumText(value)})};
    // Stored before the car work is queued, so a reader of this snapshot's carType sees the new
    // type ahead of the car itself.
    view->carType->store(value);
    invokeOnCar(*view, [value](Car::ACarBase& car) { car.setCarType(value); });
    return {true, "setCarType " + strType + " Success"};
}

AAPI::ResultMessage AAPI::setPresetIndex(const HostView& view, const char* name, int v, int count,
                                         std::function<void(Car::ACarBase&)> work) const {
    if (!view.hasCar) return errorWaitCarLoaded;
    // A car with no choice to make, count 0 or 1, accepts index 0 without queuing work; for count
    // 0 the range check below would refuse it.
    if (v == 0 && count <= 1) return {true, std::string(name) + " Success"};
    // With count 3, indices 0 to 2 pass and 3 is answered with the range 0 ~ 2.
    if (v < 0 || v >= count)
        return {false, format("{0} : value({1}) out of range(0 ~ {2})", {name, std::to_string(v), std::to_string(count - 1)})};
    invokeOnCar(view, std::move(work));
    return {true, std::string(name) + " Success"};
}

AAPI::ResultMessage AAPI::setCarPaint(int v) {
    // The same snapshot supplies both the count and the car code, so the index is checked against
    // the car that the work is keyed to.
    const auto view = amain->hostView();
    return setPresetIndex(*view, "setCarPaint", v, view->carPaintCount,
                          [v](Car::ACarBase& car) { car.setCarPaint(v, true); });
}

AAPI::ResultMessage AAPI::setWheelType(int v) {
    const auto view = amain->hostView();
    return setPresetIndex(*view, "setWheelType", v, view->wheelCount,
                          [v](Car::ACarBase& car) { car.setWheelType(v, true); });
}

AAPI::ResultMessage AAPI::setInteriorMaterial(int v) {
    const auto view = amain->hostView();
    return setPresetIndex(*view, "setInteriorMaterial", v, view->interiorCount,
                          [v](Car::ACarBase& car) { car.setInteriorMaterial(v); });
}

AAPI::ResultMessage AAPI::setMSAA(int value) {
    if (value != 1 && value != 2 && value != 4 && value != 8)
        return {false, format("{0} failed, value({1}) out of range, should be(1 / 2 / 4 / 8)", {"setMSAA", std::to_string(value)})};
    AMain* main = amain;
    ::Tools::Dispatcher::BeginInvoke([main, value] {
        // The asset is tested when the work runs; if there is none then, the request has no effect
        // although the host was told Success.
        if (main->carPipelineAsset) main->carPipelineAsset->setMSAA(static_cast<XRP::EMSAASamples>(value));
    });
    return {true, format("{0}({1}) Success", {"setMSAA", std::to_string(value)})};
}

AAPI::ResultMessage AAPI::setTargetFPS(int value) {
    if (value < 1 || value > 60)
        return {false, format("{0} failed, value({1}) out of range(1 ~ 60)", {"setTargetFPS", std::to_string(value)})};
    AMain* main = amain;
    ::Tools::Dispatcher::BeginInvoke([main, value] {
        if (main->carPipelineAsset) main->carPipelineAsset->setTargetFrameRate(value);
    });
    return {true, format("{0}({1}) Success", {"setTargetFPS", std::to_string(value)})};
}

AAPI::ResultMessage AAPI::setFX(bool enable) {
    AMain* main = amain;
    ::Tools::Dispatcher::BeginInvoke([main, enable] { main->setFX(enable); });
    return {true, "setFX Success"};
}

AAPI::ResultMessage AAPI::setConfigExtra(int id, float v) {
    const auto view = amain->hostView();
    if (!view->hasCar) return errorWaitCarLoaded;
    const auto extra = static_cast<Car::ConfigExtra>(id);
    // The raw id is treated as a bit mask, so several extras can be combined and one unsupported
    // bit refuses them all: supports 5 accepts 4 but not 6, because bit 2 is left over.
    if ((id & ~static_cast<std::int32_t>(view->configExtraSupports)) != 0)
        return {false, format("{0} failed, {1} not support {2}", {"setConfigExtra", view->carName, enumText(extra)})};
    invokeOnCar(*view, [extra, v](Car::ACarBase& car) { car.setConfigExtra(extra, v); });
    return {true, "setConfigExtra Success"};
}

}  // namespace Common
