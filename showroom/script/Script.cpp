/*
 * Parses a text script into a list of steps, and writes values, answers and steps back as text.
 * parseScript cuts the text into lines, tokenize splits a line into tokens and an optional
 * expected answer, and parseStep turns these into a host command or one of the built-in keywords.
 * Command arguments are checked against signatures derived from the declared command list, so the
 * parameter list there governs what a script may pass. Failure travels up as false plus a message,
 * and the first one ends the parse with its line number.
 */
#include "showroom/script/Script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>

#include "showroom/controller_app/HostCommands.h"

namespace Showroom::Script {
namespace {

// The parameter lists of the 42 commands as written in the command list, e.g. "(int index, float value)".
struct Declared {
    // Both views point at string literals made by the macro, so they stay valid for the whole run.
    std::string_view name;
    std::string_view params;
};
#define SHOWROOM_SCRIPT_DECLARED(slot, ret, name, delegate, params, args) Declared{#name, #params},
constexpr std::array declared{SHOWROOM_HOST_COMMANDS(SHOWROOM_SCRIPT_DECLARED)};
#undef SHOWROOM_SCRIPT_DECLARED

// Reduces a parameter list to one letter per parameter: "(int index, float value)" splits at the
// comma and gives "if". An empty list "()" matches no type and gives an empty signature, which
// means a command without arguments.
std::string signatureOf(std::string_view params) {
    std::string out;
    std::size_t start = 0;
    while (start < params.size()) {
        std::size_t end = params.find(',', start);
        if (end == std::string_view::npos) end = params.size();
        const std::string_view part = params.substr(start, end - start);
        if (part.find("std::string") != std::string_view::npos) out += 's';
        else if (part.find("int") != std::string_view::npos) out += 'i';
        else if (part.find("float") != std::string_view::npos) out += 'f';
        else if (part.find("bool") != std::string_view::npos) out += 'b';
        start = end + 1;
    }
    return out;
}

// Built on the first call and kept from then on. The transparent comparison lets commandSignature
// look up a string_view without making a string.
const std::map<std::string, std::string, std::less<>>& signatures() {
    static const auto table = [] {
        std::map<std::string, std::string, std::less<>> t;
        for (const auto& d : declared) t.emplace(std::string(d.name), signatureOf(d.params));
        return t;
    }();
    return table;
}

struct Token {
    std::string text;
    // Kept because quoting decides the kind: the number and bool parsers refuse a quoted token, so
    // "5" in quotes can only be a text.
    bool quoted = false;
};

struct Line {
    std::vector<Token> tokens;
    // Holds the rest of the line as written, trimmed but not split or unescaped.
    std::optional<std::string> expect;
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits a line into blank-separated tokens; "..." is one token with \" and \\ escapes; "#" at a token's
// start outside quotes begins a comment; "=>" as a token makes the rest of the line the expected answer.
bool tokenize(std::string_view text, Line& line, std::string& error) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a token would begin, so a "#" inside a token, as in a#b, is part of
        // it.
        if (c == '#') return true;
        // The arrow has to stand alone: "=>x" is read as an ordinary token.
        if (text.substr(i, 2) == "=>" && (i + 2 == text.size() || text[i + 2] == ' ' || text[i + 2] == '\t')) {
            // The rest is taken raw, so quotes and "#" in it belong to the answer: "=> ok # x"
            // expects "ok # x".
            const auto rest = trim(text.substr(i + 2));
            if (rest.empty()) {
                error = "'=>' without an expected answer";
                return false;
            }
            line.expect = std::string(rest);
            return true;
        }
        Token token;
        // A quoted token may hold blanks and "#" and may be empty. A quote later in an unquoted
        // token is an ordinary character.
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char d = text[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    // Also catches a backslash as the last character, before text[i] would be read
                    // past the end.
                    if (i >= text.size() || (text[i] != '"' && text[i] != '\\')) {
                        error = "a text may escape only \\\" and \\\\";
                        return false;
                    }
                    token.text += text[i++];
                } else {
                    token.text += d;
                }
            }
            if (!closed) {
                error = "a text without its closing quote";
                return false;
            }
            // Without this test, "a"b would silently become two tokens.
            if (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
                error = "a blank must follow a closing quote";
                return false;
            }
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') token.text += text[i++];
        }
        line.tokens.push_back(std::move(token));
    }
    return true;
}

bool parseInt(const Token& t, std::int32_t& out) {
    if (t.quoted) return false;
    const char* end = t.text.data() + t.text.size();
    const auto [p, ec] = std::from_chars(t.text.data(), end, out);
    // The whole token must be consumed and fit in 32 bits: "12x" stops early and "2147483648"
    // overflows, so both are refused.
    return ec == std::errc() && p == end;
}

bool parseFloat(const Token& t, float& out) {
    if (t.quoted || t.text.empty()) return false;
    // The spelling formatFloat writes for a NaN. from_chars reads infinities too, so callers that
    // need a finite number have to test for it themselves.
    if (t.text == "nan") {
        out = std::nanf("");
        return true;
    }
    const char* begin = t.text.data();
    const char* end = begin + t.text.size();
    if (*begin == '+') return false;
    const auto [p, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && p == end;
}

bool parseBool(const Token& t, bool& out) {
    if (t.quoted) return false;
    if (t.text == "true") out = true;
    else if (t.text == "false") out = false;
    else return false;
    return true;
}

const char* typeWord(char type) {
    switch (type) {
        case 'i': return "a whole number";
        case 'f': return "a number";
        case 'b': return "true or false";
        default: return "a text";
    }
}

std::string plural(std::size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// The argument of `name` at index `i` of `tokens` (after the keyword) as a number of kind T.
template <class T, class F>
bool numberAt(const std::vector<Token>& tokens, std::size_t i, const char* what, T& out, F parse, std::string& error) {
    // Reads tokens[i] without a range check, so the caller must have established the number of
    // arguments first, as parseStep does with counts.
    if (!parse(tokens[i], out)) {
        error = "'" + tokens[0].text + "': " + what + " must be " + (std::is_same_v<T, float> ? "a number" : "a whole number") +
                ", not '" + tokens[i].text + "'";
        return false;
    }
    return true;
}

bool counts(const std::vector<Token>& tokens, std::size_t least, std::size_t most, const char* usage, std::string& error) {
    // Leaves out the keyword. tokens is never empty here, because parseScript passes no line
    // without tokens on.
    const std::size_t n = tokens.size() - 1;
    if (n >= least && n <= most) return true;
    error = "'" + tokens[0].text + "' takes " + usage + ", got " + plural(n, "argument");
    return false;
}

bool parseCommand(const Line& line, const std::string& signature, Step& step, std::string& error) {
    const auto& tokens = line.tokens;
    step.kind = Step::Kind::Command;
    step.name = tokens[0].text;
    step.expect = line.expect;
    // The count is settled before the loop, which then can read tokens[i + 1] for each signature
    // letter.
    if (tokens.size() - 1 != signature.size()) {
        error = "'" + step.name + "' takes " + plural(signature.size(), "argument") + ", got " + plural(tokens.size() - 1, "argument");
        return false;
    }
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const Token& t = tokens[i + 1];
        bool good = true;
        // The declared type decides how a token is read, not its look: 1 becomes an integer for
        // 'i', a float for 'f' and the text "1" for a string parameter.
        switch (signature[i]) {
            case 'i': {
                std::int32_t v = 0;
                good = parseInt(t, v);
                step.args.emplace_back(v);
                break;
            }
            case 'f': {
                float v = 0.0f;
                good = parseFloat(t, v);
                step.args.emplace_back(v);
                break;
            }
            case 'b': {
                bool v = false;
                good = parseBool(t, v);
                step.args.emplace_back(v);
                break;
            }
            // A text parameter takes quoted and bare tokens alike; quotes are needed only for
            // blanks, a leading "#" or an empty text.
            default: step.args.emplace_back(t.text);
        }
        // The value was already appended, but a failed step is never added to the script.
        if (!good) {
            error = "'" + step.name + "': argument " + std::to_string(i + 1) + " must be " + typeWord(signature[i]) + ", not '" +
                    t.text + "'";
            return false;
        }
    }
    return true;
}

// Accepts exactly the words that phaseWord writes, so the two have to be changed together.
bool parsePhase(const std::string& word, Platform::TouchPhase& phase) {
    static const std::map<std::string, Platform::TouchPhase, std::less<>> phases{
        {"down", Platform::TouchPhase::Began}, {"move", Platform::TouchPhase::Moved}, {"up", Platform::TouchPhase::Ended},
        {"cancel", Platform::TouchPhase::Cancelled}};
    const auto it = phases.find(word);
    if (it == phases.end()) return false;
    phase = it->second;
    return true;
}

bool parseStep(const Line& line, Step& step, std::string& error) {
    const auto& t = line.tokens;
    const std::string& word = t[0].text;
    if (t[0].quoted) {
        error = "a line starts with a command or a keyword, not a text";
        return false;
    }
    // Host commands are looked up before the keywords, so a host command with the same name as a
    // keyword would take its place.
    if (auto sig = commandSignature(word)) return parseCommand(line, *sig, step, error);
    // From here on only keywords remain, and they give no answer to compare with.
    if (line.expect) {
        error = "'=>' follows only a host command";
        return false;
    }
    const auto positive = [&](std::size_t i, const char* what, float& v) {
        if (!numberAt(t, i, what, v, parseFloat, error)) return false;
        // Written as a negation so that NaN, which fails every comparison, is refused; isfinite
        // then refuses infinity. parseFloat lets both through.
        if (!(v >= 0.0f) || !std::isfinite(v)) {
            error = "'" + word + "': " + what + " must be zero or more, not '" + t[i].text + "'";
            return false;
        }
        return true;
    };
    // The lower bound differs by use: "frames 0" is accepted, while a drag or a pinch needs at
    // least one frame.
    const auto frameCount = [&](std::size_t i, int least, int& v) {
        std::int32_t n = 0;
        if (!numberAt(t, i, "the frame count", n, parseInt, error)) return false;
        if (n < least || n > 100000) {
            error = "'" + word + "': the frame count must be " + std::to_string(least) + " to 100000, not '" + t[i].text + "'";
            return false;
        }
        v = n;
        return true;
    };
    const auto point = [&](std::size_t i, glm::vec2& p) {
        return numberAt(t, i, "a coordinate", p.x, parseFloat, error) && numberAt(t, i + 1, "a coordinate", p.y, parseFloat, error);
    };
    if (word == "wait") {
        if (!counts(t, 1, 2, "a callback and an optional timeout", error)) return false;
        step.kind = Step::Kind::Wait;
        step.name = t[1].text;
        // rfind with position 0 tests only the start of the name, so this is a prefix test.
        if (step.name.rfind("on", 0) != 0) {
            error = "'wait': '" + step.name + "' is not a callback (they start with 'on')";
            return false;
        }
        // Set first, so that it stands when the timeout is left out. The size includes the
        // keyword: "wait onReady" has two tokens and skips the parse, a third token replaces the
        // default.
        step.seconds = defaultWaitTimeout;
        return t.size() < 3 || positive(2, "the timeout", step.seconds);
    }
    if (word == "frames") {
        step.kind = Step::Kind::Frames;
        // The order inside the && matters here and in the keywords below: counts fails first on a
        // short line, so the later parts do not index missing tokens, and the message of the first
        // failure is kept.
        return counts(t, 1, 1, "a frame count", error) && frameCount(1, 0, step.frames);
    }
    if (word == "sleep") {
        step.kind = Step::Kind::Sleep;
        return counts(t, 1, 1, "seconds", error) && positive(1, "the time", step.seconds);
    }
    if (word == "frametime") {
        step.kind = Step::Kind::FrameTime;
        if (!counts(t, 1, 1, "seconds", error) || !positive(1, "the frame time", step.seconds)) return false;
        // 0: frames that take no clock time, as the frame a host's frame capture renders.
        if (step.seconds > 1.0f) {
            error = "'frametime' must be 0 to 1 second, not '" + t[1].text + "'";
            return false;
        }
        return true;
    }
    if (word == "shot") {
        step.kind = Step::Kind::Shot;
        if (!counts(t, 1, 1, "a file name", error)) return false;
        step.file = t[1].text;
        // The comparison is case-sensitive, so a name ending in ".PNG" is refused.
        if (step.file.extension() != ".png") {
            error = "'shot' writes a .png file, not '" + t[1].text + "'";
            return false;
        }
        return true;
    }
    if (word == "touch") {
        step.kind = Step::Kind::Touch;
        if (!counts(t, 4, 4, "a finger, down/move/up/cancel and x y", error)) return false;
        if (!numberAt(t, 1, "the finger", step.finger, parseInt, error)) return false;
        if (step.finger < 0) {
            error = "'touch': the finger must be zero or more";
            return false;
        }
        if (!parsePhase(t[2].text, step.phase)) {
            error = "'touch': '" + t[2].text + "' is none of down, move, up, cancel";
            return false;
        }
        return point(3, step.from);
    }
    if (word == "tap") {
        step.kind = Step::Kind::Tap;
        step.frames = 1;
        return counts(t, 2, 2, "x y", error) && point(1, step.from);
    }
    if (word == "drag") {
        step.kind = Step::Kind::Drag;
        step.frames = defaultGestureFrames;
        // Four coordinates are tokens 1 to 4, so a fifth argument makes six tokens and replaces
        // the default frame count; with fewer the default stays.
        return counts(t, 4, 5, "x0 y0 x1 y1 and optional frames", error) && point(1, step.from) && point(3, step.to) &&
               (t.size() < 6 || frameCount(5, 1, step.frames));
    }
    if (word == "pinch") {
        step.kind = Step::Kind::Pinch;
        step.frames = defaultGestureFrames;
        return counts(t, 4, 5, "x y, two finger distances and optional frames", error) && point(1, step.from) &&
               positive(3, "a distance", step.distance.x) && positive(4, "a distance", step.distance.y) &&
               (t.size() < 6 || frameCount(5, 1, step.frames));
    }
    error = "unknown command '" + word + "'";
    return false;
}

std::string formatFloat(float v) {
    if (std::isnan(v)) return "nan";
    char buffer[32];
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // float, whatever the locale: 0.1f gives "0.1". parseFloat therefore recovers the value.
    const auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, ec == std::errc() ? p : buffer);
}

std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // Escapes just the two characters that tokenize lets a text escape.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

const char* phaseWord(Platform::TouchPhase phase) {
    switch (phase) {
        case Platform::TouchPhase::Began: return "down";
        case Platform::TouchPhase::Ended: return "up";
        case Platform::TouchPhase::Cancelled: return "cancel";
        // Covers Moved.
        default: return "move";
    }
}

}  // namespace

// An unknown command gives nullopt, a known one without parameters gives an empty string, so
// callers have to test the optional and not the text.
std::optional<std::string> commandSignature(std::string_view command) {
    const auto& table = signatures();
    const auto it = table.find(command);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

std::string formatValue(const Platform::HostValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) return formatFloat(*f);
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    // Texts are quoted, so one with blanks stays a single token, and the text "true" differs from
    // the bool true.
    if (const auto* s = std::get_if<std::string>(&value)) return quote(*s);
    return "null";
}

std::string answerText(const Platform::HostValue& answer) {
    if (const auto* b = std::get_if<bool>(&answer)) return *b ? "true" : "false";
    // Texts come out bare here, unlike in formatValue, just as tokenize keeps an expected answer
    // without interpreting it. Values other than bools and texts are shown only by their type
    // name, in angle brackets.
    if (const auto* s = std::get_if<std::string>(&answer)) return *s;
    return "<" + std::string(Platform::hostTypeName(answer)) + ">";
}

ParseResult parseScript(std::string_view text) {
    ParseResult result;
    Script script;
    int number = 0;
    std::size_t start = 0;
    // The <= lets an empty text pass through once, as one blank line, and gives a script without
    // steps. At the last line end becomes text.size(), so start moves one past it and the loop
    // ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(start, end - start);
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        start = end + 1;
        Line line;
        std::string error;
        bool good = raw.find('\0') == std::string_view::npos;
        if (!good) error = "a line holds a NUL character";
        if (good) good = tokenize(raw, line, error);
        if (good && line.tokens.empty()) {
            // A blank or comment line adds no step, but a line with only "=> ok" has an answer and
            // no command to give it, and is an error.
            if (!line.expect) continue;
            error = "'=>' follows only a host command";
            good = false;
        }
        Step step;
        step.line = number;
        if (good) good = parseStep(line, step, error);
        if (!good) {
            result.line = number;
            // The first error ends the parse, and result.script is left unset, so no partly read
            // script is returned.
            result.error = "line " + std::to_string(number) + ": " + error;
            return result;
        }
        script.steps.push_back(std::move(step));
    }
    result.script = std::move(script);
    return result;
}

// Writes the step in the script's own syntax with defaults filled in: "drag 0 0 10 10" comes back
// with its frame count added, and a wait with its timeout.
std::string formatStep(const Step& step) {
    const auto pt = [](const glm::vec2& p) { return formatFloat(p.x) + " " + formatFloat(p.y); };
    switch (step.kind) {
        case Step::Kind::Command: {
            std::string out = step.name;
            for (const auto& a : step.args) out += " " + formatValue(a);
            // Appended without quotes, because tokenize takes everything after the arrow as it
            // stands.
            if (step.expect) out += " => " + *step.expect;
            return out;
        }
        case Step::Kind::Wait: return "wait " + step.name + " " + formatFloat(step.seconds);
        case Step::Kind::Frames: return "frames " + std::to_string(step.frames);
        case Step::Kind::Sleep: return "sleep " + formatFloat(step.seconds);
        case Step::Kind::FrameTime: return "frametime " + formatFloat(step.seconds);
        case Step::Kind::Shot: return "shot " + quote(step.file.string());
        case Step::Kind::Touch:
            return "touch " + std::to_string(step.finger) + " " + phaseWord(step.phase) + " " + pt(step.from);
        // The frame count is left out because parseStep fixes it at 1 and the syntax has no place
        // for it.
        case Step::Kind::Tap: return "tap " + pt(step.from);
        case Step::Kind::Drag: return "drag " + pt(step.from) + " " + pt(step.to) + " " + std::to_string(step.frames);
        case Step::Kind::Pinch:
            return "pinch " + pt(step.from) + " " + formatFloat(step.distance.x) + " " + formatFloat(step.distance.y) + " " +
                   std::to_string(step.frames);
    }
    return {};
}

}  // namespace Showroom::Script
