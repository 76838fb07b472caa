/*
 * Wraps CLI11 so that tools share one way of reporting help, versions and errors. setUp() comes
 * before parse(), which turns CLI11's exceptions into an exit code, or gives nothing when the tool
 * should go on. The overloads without streams pass on the standard ones.
 */
#include "apps/cli/ToolCommandLine.h"

#include <string_view>
#include <iostream>

namespace Showroom::Cli {

const char* version() { return SHOWROOM_TOOLS_VERSION; }

void setUp(CLI::App& app) { app.set_version_flag("--version", app.get_name() + " " + version()); }

std::optional<int> parse(CLI::App& app, int argc, const char* const* argv) { return parse(app, argc, argv, std::cout, std::cerr); }

std::optional<int> parse(CLI::App& app, int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    try {
        // Help and version requests arrive as exceptions derived from ParseError, so they have to
        // be caught before it or they would count as errors.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        err << app.get_name() << ": " << e.what() << "\nRun '" << app.get_name() << " --help' for the usage.\n";
        return badArguments;
    }
    return std::nullopt;
}

// The callback keeps references to `width` and `height`, so both must outlive the parse; the
// values they hold now are shown as the default.
CLI::Option* addSize(CLI::App& app, const std::string& name, int& width, int& height, const std::string& what) {
    auto* option = app.add_option_function<std::string>(
        name,
        [&width, &height](const std::string& text) {
            // Digits only on both sides of one 'x', each side 16..8192.
            const auto side = [](std::string_view digits) {
                // Five digits at most keep std::stoi from overflowing; 99999 still fits and then
                // fails the range.
                if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos) return -1;
                const int v = std::stoi(std::string(digits));
                return v >= 16 && v <= 8192 ? v : -1;
            };
            const auto x = text.find('x');
            const int w = x == std::string::npos ? -1 : side(std::string_view(text).substr(0, x));
            const int h = x == std::string::npos ? -1 : side(std::string_view(text).substr(x + 1));
            if (w < 0 || h < 0) throw CLI::ValidationError("--size", "must be WxH with sides of 16 to 8192 pixels, not '" + text + "'");
            // Written only once both sides have passed, so a bad size leaves the defaults alone.
            width = w;
            height = h;
        },
        what + " (WxH, default " + std::to_string(width) + "x" + std::to_string(height) + ")");
    option->type_name("WxH");
    return option;
}

int fail(const CLI::App& app, const std::string& problem) { return fail(app, problem, std::cerr); }

int fail(const CLI::App& app, const std::string& problem, std::ostream& err) {
    err << app.get_name() << ": " << problem << "\nRun '" << app.get_name() << " --help' for the usage.\n";
    return badArguments;
}

}  // namespace Showroom::Cli
