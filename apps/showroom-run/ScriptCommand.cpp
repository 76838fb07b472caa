/*
 * Reads a script file, parses it and plays it on a fresh ScriptSession, reporting the outcome as
 * an exit code. Parsing comes before the session so that a faulty script is reported without
 * starting a device or server. Messages about failures go to err, while the run's own output and
 * the closing frame count go to out.
 */
#include "apps/showroom-run/ScriptCommand.h"

#include <fstream>
#include <sstream>

#include "showroom/script/Script.h"
#include "showroom/script/ScriptRecorder.h"
#include "showroom/script/ScriptRunner.h"
#include "apps/preview/ScriptSession.h"

namespace Showroom::Run {

int runScriptCommand(const ScriptCommand& command, std::ostream& out, std::ostream& err) {
    std::ifstream file(command.file, std::ios::binary);
    if (!file) {
        err << "showroom-run: cannot read the script " << command.file.string() << "\n";
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    const std::string name = command.file.filename().string();
    const auto parsed = Script::parseScript(text.str());
    if (!parsed.script) {
        err << "showroom-run: " << name << ":" << parsed.error.substr(parsed.error.find(' ') + 1) << "\n";
        return 2;
    }

    Preview::ScriptSession session;
    Preview::ScriptSession::Setup setup;
    setup.size = command.size;
    std::string error;
    if (!session.start(setup, error)) {
        err << "showroom-run: " << error << "\n";
        return 1;
    }
    Script::RunOptions options;
    options.out = &out;
    options.scriptName = name;
    std::ofstream record;
    if (!command.record.empty()) {
        // Opened after the session has started, so a failed start does not truncate an existing
        // record.
        record.open(command.record, std::ios::binary | std::ios::trunc);
        if (!record) {
            err << "showroom-run: cannot write the record " << command.record.string() << "\n";
            return 1;
        }
        // The recorder gets the same frame time that the runner steps with.
        options.recorder = std::make_shared<Script::ScriptRecorder>(record, options.frameTime);
    }
    const auto result = Script::runScript(*parsed.script, session, options);
    if (!result.ok) {
        err << "showroom-run: " << result.error << "\n";
        return 1;
    }
    out << "script " << name << " ran through in " << result.frames << " frames" << std::endl;
    return 0;
}

}  // namespace Showroom::Run
