#include "apps/showroom-run/ScriptCommand.h"

#include <fstream>
#include <sstream>

#include "apps/preview/PreviewOptions.h"
#include "apps/script/Script.h"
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
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help" || a == "-h") {
            out << scriptUsage;
            return 0;
        }
        if (a == "--size" || a.rfind("--size=", 0) == 0) {
            std::string_view value;
            if (a == "--size") {
                if (i + 1 >= args.size()) {
                    err << "showroom-run: --size needs a value\n" << scriptUsage;
                    return 2;
                }
                value = args[++i];
            } else {
                value = a.substr(7);
            }
            const auto size = Showroom::Preview::parseSize(value);
            if (!size) {
                err << "showroom-run: --size must be WxH, not '" << value << "'\n" << scriptUsage;
                return 2;
            }
            command.size = *size;
        } else if (!a.empty() && a.front() == '-') {
            err << "showroom-run: unknown flag '" << a << "'\n" << scriptUsage;
            return 2;
        } else if (haveFile) {
            err << "showroom-run: one script at a time, got '" << a << "' too\n" << scriptUsage;
            return 2;
        } else {
            command.file = a;
            haveFile = true;
        }
    }
    if (!haveFile) {
        err << "showroom-run: no script file given\n" << scriptUsage;
        return 2;
    }
    return runScriptCommand(command, out, err);
}

}  // namespace Showroom::Run
