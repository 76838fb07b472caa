#include "apps/showroom-run/ScriptCommand.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "apps/preview/PreviewOptions.h"
#include "apps/script/Script.h"
#include "apps/script/ScriptRecorder.h"
#include "apps/script/ScriptRunner.h"
#include "apps/showroom-run/ScriptSession.h"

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

    ScriptSession session;
    ScriptSession::Setup setup;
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
        record.open(command.record, std::ios::binary | std::ios::trunc);
        if (!record) {
            err << "showroom-run: cannot write the record " << command.record.string() << "\n";
            return 1;
        }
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

int scriptMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    ScriptCommand command;
    bool haveFile = false;
    const auto bad = [&](const std::string& what) {
        err << "showroom-run: " << what << "\n" << scriptUsage;
        return 2;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help" || a == "-h") {
            out << scriptUsage;
            return 0;
        }
        // --flag value and --flag=value.
        std::string_view flag = a;
        std::optional<std::string_view> value;
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string_view::npos) {
            flag = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        if (flag == "--size" || flag == "--record") {
            if (!value) {
                if (i + 1 >= args.size()) return bad(std::string(flag) + " needs a value");
                value = args[++i];
            }
            if (flag == "--record") {
                if (value->empty()) return bad("--record needs a file name");
                command.record = *value;
                continue;
            }
            const auto size = Showroom::Preview::parseSize(*value);
            if (!size) return bad("--size must be WxH, not '" + std::string(*value) + "'");
            command.size = *size;
        } else if (!a.empty() && a.front() == '-') {
            return bad("unknown flag '" + std::string(a) + "'");
        } else if (haveFile) {
            return bad("one script at a time, got '" + std::string(a) + "' too");
        } else {
            command.file = a;
            haveFile = true;
        }
    }
    if (!haveFile) return bad("no script file given");
    return runScriptCommand(command, out, err);
}

}  // namespace Showroom::Run
