#include "apps/cli/ToolCommandLine.h"

#include <iostream>

namespace Showroom::Cli {

const char* version() { return SHOWROOM_TOOLS_VERSION; }

void setUp(CLI::App& app) { app.set_version_flag("--version", app.get_name() + " " + version()); }

std::optional<int> parse(CLI::App& app, int argc, const char* const* argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << app.get_name() << ": " << e.what() << "\nRun '" << app.get_name() << " --help' for the usage.\n";
        return badArguments;
    }
    return std::nullopt;
}

int fail(const CLI::App& app, const std::string& problem) {
    std::cerr << app.get_name() << ": " << problem << "\nRun '" << app.get_name() << " --help' for the usage.\n";
    return badArguments;
}

}  // namespace Showroom::Cli
