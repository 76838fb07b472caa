/*
 * Turns the arguments of the two preview programs into a ParseResult that carries options, an
 * error text or a help request. Each entry point passes its own table of allowed flags to the
 * shared parseFlags, which fills a PreviewOptions that starts from its defaults. The outcome then
 * goes through finish, which decides which part of the result is set. Parsing stops at the first
 * problem, and nothing is printed or thrown for bad input: the caller gets the text.
 */
#include "apps/preview/PreviewOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace Showroom::Preview {

namespace {

// A whole decimal integer, nothing else (no sign, no spaces, no trailing text).
std::optional<int> parseInt(std::string_view text) {
    // from_chars would accept a leading minus, so the first character is tested here; the empty
    // test must come first because front() needs a character.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects a number too large for int, through ec, and trailing text: "12px" stops at 'p',
    // short of the end. Leading zeros pass, so "007" is 7.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One flag a program accepts. A name missing from the table is reported as unknown, even if
// parseFlags has a branch for it.
struct Flag {
    std::string_view name;
    bool takesValue;
};

// Walks the flags, storing each into `options`; returns the first error.
std::string parseFlags(std::span<const std::string_view> args, std::span<const Flag> known, PreviewOptions& options,
                       bool& help) {
    std::set<std::string_view> seen;
    bool carGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Ends the walk with no error, so later arguments go unchecked and a missing --car is not
        // reported. An error earlier in the list still wins, since it has already returned.
        if (arg == "--help" || arg == "-h") {
            help = true;
            return {};
        }
        if (!arg.starts_with("--")) return "unexpected argument '" + std::string(arg) + "'";
        std::string_view name = arg;
        std::optional<std::string_view> value;
        // Splits at the first '=' only, so "--out=a=b" gives the value "a=b". "--out=" gives an
        // empty value, which differs from no value at all.
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const Flag* flag = nullptr;
        for (const auto& f : known)
            if (f.name == name) flag = &f;
        if (!flag) return "unknown flag '" + std::string(name) + "'";
        // Both spellings share one name, so "--car a --car=b" is refused as a repeat.
        if (!seen.insert(flag->name).second) return std::string(name) + " given more than once";
        if (!flag->takesValue) {
            if (value) return std::string(name) + " takes no value";
        } else if (!value) {
            if (i + 1 >= args.size()) return std::string(name) + " needs a value";
            // Advancing i consumes the value, so the loop does not read it as a flag. It is taken
            // whatever it looks like.
            value = args[++i];
        }

        // From here on a flag that takes a value has one, so the branches read it without a test;
        // --orbit never does.
        if (name == "--car") {
            if (value->empty()) return "--car needs a car name";
            options.car = std::string(*value);
            carGiven = true;
        } else if (name == "--size") {
            const auto size = parseSize(*value);
            if (!size)
                return "bad --size '" + std::string(*value) + "': expected WxH with each side from " + std::to_string(minSide) +
                       " to " + std::to_string(maxSide) + ", e.g. 1280x720";
            options.size = *size;
        } else if (name == "--frames") {
            const auto n = parseInt(*value);
            // The empty test comes first because *n may be read only when parsing succeeded. Both
            // 1 and maxFrames are accepted.
            if (!n || *n < 1 || *n > maxFrames)
                return "bad --frames '" + std::string(*value) + "': expected a whole number from 1 to " + std::to_string(maxFrames);
            options.frames = *n;
        } else if (name == "--orbit") {
            options.orbit = true;
        } else if (name == "--fx") {
            // The name becomes part of a file name, so only letters, digits and underscores pass:
            // "fxDefault" does, "a/b" does not. all_of is true for an empty text, hence the
            // separate test. "none" passes as an ordinary name and gets its meaning in
            // PreviewSession::start.
            const bool plain = !value->empty() && std::all_of(value->begin(), value->end(), [](char c) {
                // isalnum is undefined for negative values, which a plain char can hold, so the
                // cast is needed.
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
            });
            if (!plain) return "bad --fx '" + std::string(*value) + "': expected an effect stack name such as fxDefault, or none";
            options.fx = std::string(*value);
        } else if (name == "--out") {
            if (value->empty()) return "--out needs a folder";
            options.out = std::filesystem::path(std::string(*value));
        }
    }
    // Tested after the walk, so --car may stand anywhere among the flags.
    if (!carGiven) return "missing --car NAME";
    return {};
}

// Help comes first, then the error, then the options; the options are stored only when neither of
// the others applies.
ParseResult finish(std::string error, bool help, PreviewOptions options) {
    ParseResult result;
    result.help = help;
    if (help) return result;
    if (!error.empty()) {
        result.error = std::move(error);
        return result;
    }
    result.options = std::move(options);
    return result;
}

}  // namespace

// "1280x720" splits at index 4 into 1280 and 720. A second 'x', as in "1x2x3", lands in the height
// text and makes parseInt fail, as does an empty side. Both limits are inclusive.
std::optional<glm::ivec2> parseSize(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto w = parseInt(text.substr(0, x));
    const auto h = parseInt(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    if (*w < minSide || *w > maxSide || *h < minSide || *h > maxSide) return std::nullopt;
    return glm::ivec2(*w, *h);
}

ParseResult parseRunArguments(std::span<const std::string_view> args) {
    static constexpr Flag flags[] = {{"--car", true}, {"--size", true}, {"--frames", true}, {"--orbit", false}, {"--fx", true}, {"--out", true}};
    PreviewOptions options;
    bool help = false;
    // Must come before the front() calls below, which need at least one argument.
    if (args.empty()) return finish("missing command: expected 'preview'", false, options);
    if (args.front() == "--help" || args.front() == "-h") return finish({}, true, options);
    if (args.front() != "preview") return finish("unknown command '" + std::string(args.front()) + "': expected 'preview'", false, options);
    // subspan(1) drops the command word, which parseFlags would refuse as an unexpected argument.
    std::string error = parseFlags(args.subspan(1), flags, options, help);
    return finish(std::move(error), help, std::move(options));
}

// There is no command word here, so flags start at the first argument. The short table makes
// --orbit or --fx an unknown flag, and those options keep their defaults.
ParseResult parseViewerArguments(std::span<const std::string_view> args) {
    static constexpr Flag flags[] = {{"--car", true}, {"--size", true}};
    PreviewOptions options;
    bool help = false;
    std::string error = parseFlags(args, flags, options, help);
    return finish(std::move(error), help, std::move(options));
}

// The defaults are spelled out as text, so a changed initial value in PreviewOptions must be
// changed here too.
std::string runUsage() {
    return "usage: showroom-run preview --car NAME [--size WxH] [--frames N] [--orbit] [--fx NAME] [--out DIR]\n"
           "  --car NAME    the car to load from the built-in bundles (e.g. DemoSedan)\n"
           "  --size WxH    picture size in pixels (default 1280x720)\n"
           "  --frames N    PNG frames to write once the car is shown (default 1)\n"
           "  --orbit       turn the camera once around the car over the frames\n"
           "  --fx NAME     effect stack content/assets/NAME.json (default fxDefault; fxSimple; none)\n"
           "  --out DIR     folder for the frames (default ./frames)\n"
           "The built-in bundles are read from $SHOWROOM_BUNDLE_DIR when set.\n";
}

// Repeats the default size as text, as runUsage does, so both must follow PreviewOptions.
std::string viewerUsage() {
    return "usage: showroom-viewer --car NAME [--size WxH]\n"
           "  --car NAME    the car to load from the built-in bundles (e.g. DemoSedan)\n"
           "  --size WxH    window size in pixels (default 1280x720)\n"
           "Left mouse button or one finger turns the camera, middle button or two fingers pan, the wheel or\n"
           "a pinch zooms. The built-in bundles are read from $SHOWROOM_BUNDLE_DIR when set.\n";
}

}  // namespace Showroom::Preview
