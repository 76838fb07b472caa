#pragma once
// The one command-line style of the desktop tools, on CLI11: `--help` prints the usage on stdout and
// exits 0, `--version` prints "<tool> <version>" and exits 0, flags take their value as `--flag value`
// or `--flag=value`, and every argument error goes to stderr as "<tool>: <what>" with a hint, exit 2.

#include <optional>
#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

namespace Showroom::Cli {

// Exit code of a bad command line.
inline constexpr int badArguments = 2;

// The tools' version.
const char* version();

// Adds --version to `app` (its name must be set).
void setUp(CLI::App& app);

// Parses; nothing when the tool should go on, else the exit code after help, version or an error was
// printed.
std::optional<int> parse(CLI::App& app, int argc, const char* const* argv);
// The same, printing on `out` and `err`.
std::optional<int> parse(CLI::App& app, int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// A frame size option "WxH", each side 16..8192 (e.g. "--size 1280x720").
CLI::Option* addSize(CLI::App& app, const std::string& name, int& width, int& height, const std::string& what);

// Prints `problem` as a command-line error of `app` and gives the exit code.
int fail(const CLI::App& app, const std::string& problem);
int fail(const CLI::App& app, const std::string& problem, std::ostream& err);

}  // namespace Showroom::Cli
