// libFuzzer target: any text either parses or is refused with a line number; a parsed script written
// back step by step parses again to the same lines.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "showroom/script/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = Showroom::Script::parseScript(text);
    if (!parsed.script) {
        if (parsed.line < 1 || parsed.error.empty()) __builtin_trap();
        return 0;
    }
    std::string written;
    for (const auto& step : parsed.script->steps) written += Showroom::Script::formatStep(step) + "\n";
    const auto again = Showroom::Script::parseScript(written);
    if (!again.script || again.script->steps.size() != parsed.script->steps.size()) __builtin_trap();
    for (std::size_t i = 0; i < again.script->steps.size(); ++i)
        if (Showroom::Script::formatStep(again.script->steps[i]) != Showroom::Script::formatStep(parsed.script->steps[i])) __builtin_trap();
    return 0;
}
