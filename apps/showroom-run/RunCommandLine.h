#pragma once
// showroom-run's command line, on the tools' one style (CLI11):
//   showroom-run preview --car NAME [--size WxH] [--frames N] [--orbit] [--fx NAME] [--out DIR]
//   showroom-run script FILE [--size WxH] [--record OUT]
//   showroom-run sheet --out FILE [--columns N] [--width W] FRAME...

#include <optional>
#include <ostream>

#include "apps/preview/PreviewOptions.h"
#include "apps/showroom-run/ContactSheet.h"
#include "apps/showroom-run/ScriptCommand.h"

namespace Showroom::Run {

struct RunCommandLine {
    enum class Command { Preview, Script, Sheet };
    Command command = Command::Preview;
    Preview::PreviewOptions preview;
    ScriptCommand script;
    ContactSheet sheet;
};

// Parses into `line`; nothing when the tool should run, else the exit code after the help, the version or
// the error was printed on `out` / `err` (0, or 2 for bad arguments).
std::optional<int> parseRunCommandLine(int argc, const char* const* argv, RunCommandLine& line, std::ostream& out,
                                       std::ostream& err);

}  // namespace Showroom::Run
