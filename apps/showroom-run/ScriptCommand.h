#pragma once
// `showroom-run script FILE`: parses the script, starts the module headless and runs it.
// Exit codes: 0 the script ran through, 1 it failed (an answer, a wait, a shot, the start-up), 2 bad
// arguments or a script that does not parse (nothing ran).

#include <filesystem>
#include <ostream>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>

namespace Showroom::Run {

struct ScriptCommand {
    std::filesystem::path file;
    glm::ivec2 size{320, 180};
    // Where the run is recorded as a script; empty: not recorded.
    std::filesystem::path record;
};

int runScriptCommand(const ScriptCommand& command, std::ostream& out, std::ostream& err);

// `args` after the program name, starting with "script": FILE [--size WxH] [--record OUT]; bad
// arguments exit 2.
int scriptMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

inline constexpr const char* scriptUsage =
    "usage: showroom-run script FILE [--size WxH] [--record OUT]\n"
    "  Runs a host-command script (docs/SCRIPTS.md) on the offscreen device; default size 320x180.\n"
    "  --record OUT  writes the run as a script of its own (replaying it gives the same frames)\n";

}  // namespace Showroom::Run
