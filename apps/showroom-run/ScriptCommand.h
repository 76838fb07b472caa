#pragma once
// `showroom-run script FILE`: parses the script, starts the module headless and runs it.
// Exit codes: 0 the script ran through, 1 it failed (an answer, a wait, a shot, the start-up), 2 bad
// arguments or a script that does not parse (nothing ran).

#include <filesystem>
#include <ostream>

#include <glm/vec2.hpp>

namespace Showroom::Run {

struct ScriptCommand {
    std::filesystem::path file;
    glm::ivec2 size{320, 180};
    // Where the run is recorded as a script; empty: not recorded.
    std::filesystem::path record;
};

int runScriptCommand(const ScriptCommand& command, std::ostream& out, std::ostream& err);

}  // namespace Showroom::Run
