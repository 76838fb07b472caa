/*
 * Declares the three subcommands with CLI11, parses the arguments and fills a RunCommandLine.
 * Numbers and sizes are bound straight to the fields of the result, while paths go through local
 * strings that are copied over after a successful parse. The checks attached to the options reject
 * bad values during the parse, so the commands receive values already in range.
 */
#include "apps/showroom-run/RunCommandLine.h"

#include <algorithm>
#include <cctype>

#include "apps/cli/ToolCommandLine.h"

namespace Showroom::Run {

std::optional<int> parseRunCommandLine(int argc, const char* const* argv, RunCommandLine& line, std::ostream& out,
                                       std::ostream& err) {
    CLI::App app("Runs the showroom headless on the offscreen GLES device.", "showroom-run");
    Cli::setUp(app);
    app.require_subcommand(1);

    auto* preview = app.add_subcommand("preview", "loads a car from the built-in bundles and writes PNG frames");
    // The options write through this reference, so a field whose option is not given keeps its
    // default from the struct.
    auto& p = line.preview;
    // A CLI11 check returns an empty string to accept the value and a message to reject it.
    preview->add_option("--car", p.car, "the car to load (DemoSedan, DemoSuv)")->required()->check([](const std::string& car) {
        return car.empty() ? std::string("needs a car name") : std::string();
    });
    Cli::addSize(*preview, "--size", p.size.x, p.size.y, "the frame size");
    preview->add_option("--frames", p.frames, "PNG frames to write once the car is shown (default 1)")
        ->check(CLI::Range(1, Preview::maxFrames));
    preview->add_flag("--orbit", p.orbit, "turns the camera once around the car over the frames");
    preview->add_option("--fx", p.fx, "the effect stack content/assets/<fx>.json, or none (default fxDefault)")
        ->check([](const std::string& fx) {
            // The name becomes part of a file path, so just letters, digits and underscores pass:
            // "fxSimple" is accepted, "../x" is not. The cast is needed because isalnum is
            // undefined for negative char values.
            const bool plain = !fx.empty() && std::all_of(fx.begin(), fx.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
            });
            return plain ? std::string() : "expected an effect stack name such as fxDefault, or none, not '" + fx + "'";
        });
    // The text is split at the commas, so 0.1,0.2,0.3 arrives as three floats, each checked
    // against 0 to 1. The callback can index c[0] to c[2] because exactly three are expected.
    preview->add_option_function<std::vector<float>>(
               "--backdrop", [&p](const std::vector<float>& c) { p.backdrop = glm::vec3(c[0], c[1], c[2]); },
               "a flat linear colour R,G,B behind the car instead of the scene (for comparisons)")
        ->delimiter(',')
        ->expected(3)
        ->check(CLI::Range(0.0f, 1.0f));
    // Starts from the default folder, so copying it back after the parse changes nothing when
    // --out is absent.
    std::string outFolder = p.out.string();
    preview->add_option("--out", outFolder, "the folder of the frames (default frames)")->check([](const std::string& folder) {
        return folder.empty() ? std::string("needs a folder") : std::string();
    });

    auto* script = app.add_subcommand("script", "runs a host-command script (docs/SCRIPTS.md); default size 320x180");
    auto& s = line.script;
    // CLI11 keeps references to these strings, so they have to live until the parse is over.
    std::string scriptFile;
    std::string record;
    script->add_option("FILE", scriptFile, "the script")->required();
    Cli::addSize(*script, "--size", s.size.x, s.size.y, "the frame size");
    script->add_option("--record", record, "writes the run as a script of its own (replaying it gives the same frames)")
        ->check([](const std::string& file) { return file.empty() ? std::string("needs a file name") : std::string(); });

    auto* sheet = app.add_subcommand("sheet", "puts PNG frames side by side in one PNG (a contact sheet)");
    auto& c = line.sheet;
    std::vector<std::string> frames;
    std::string sheetOut;
    // Required options of a subcommand count when that subcommand is used; a preview run needs
    // neither frames nor a sheet file.
    sheet->add_option("FRAME", frames, "the PNG frames, in order")->required();
    sheet->add_option("--out", sheetOut, "the PNG to write")->required();
    sheet->add_option("--columns", c.columns, "thumbnails per row (default 3)")->check(CLI::Range(1, 16));
    sheet->add_option("--width", c.thumbnailWidth, "pixels per thumbnail, across (default 640)")->check(CLI::Range(16, 4096));

    // A word where the command belongs is named, rather than CLI11's plain "a subcommand is required".
    if (argc > 1) {
        // Words starting with a dash go on to CLI11, so --help still works. The names tested below
        // must be kept in step with the subcommands declared above, or a new one would be refused
        // here.
        const std::string first = argv[1];
        if (!first.empty() && first.front() != '-' && first != "preview" && first != "script" && first != "sheet")
            return Cli::fail(app, "unknown command '" + first + "' (preview, script or sheet)", err);
    }
    // Returns before the local strings are copied, so after help or an error the paths in line are
    // as the caller left them.
    if (auto code = Cli::parse(app, argc, argv, out, err)) return code;
    // Exactly one subcommand has been parsed by now, so preview is what remains when the other two
    // were not.
    line.command = script->parsed()  ? RunCommandLine::Command::Script
                   : sheet->parsed() ? RunCommandLine::Command::Sheet
                                     : RunCommandLine::Command::Preview;
    // Runs for whichever command was chosen; the fields of the others simply receive empty values
    // or their defaults.
    c.frames.assign(frames.begin(), frames.end());
    c.out = sheetOut;
    p.out = outFolder;
    s.file = scriptFile;
    s.record = record;
    return std::nullopt;
}

}  // namespace Showroom::Run
