#pragma once
// A host-command script: plain text, one step a line, as written by people reproducing a session and by
// the recorder. parseScript turns the text into steps (or names the first bad line); formatStep writes a
// step back as a line that parses to the same step. The format is described in docs/SCRIPTS.md.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/host/HostValue.h"
#include "platform/input/Touch.h"

namespace Showroom::Script {

struct Step {
    enum class Kind { Command, Wait, Frames, Sleep, FrameTime, Shot, Touch, Tap, Drag, Pinch };

    Kind kind = Kind::Command;
    // 1-based line of the script text.
    int line = 0;
    // Command: the host command; Wait: the callback.
    std::string name;
    // Command: the arguments, typed as the command's signature asks.
    std::vector<Platform::HostValue> args;
    // Command: the answer it must give, exactly, or "ok" / "failed" for the result alone.
    std::optional<std::string> expect;
    // Frames, Tap, Drag, Pinch: frames to take (gestures: the frames of the movement).
    int frames = 0;
    // Sleep: seconds of frame time; FrameTime: the frame step from now on; Wait: real-time timeout.
    float seconds = 0.0f;
    // Shot: the PNG to write.
    std::filesystem::path file;
    // Touch: one finger event; Tap: at `from`; Drag: from → to; Pinch: centre `from`, finger distance
    // `distance.x` → `distance.y`.
    std::int32_t finger = 0;
    Platform::TouchPhase phase = Platform::TouchPhase::Began;
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    glm::vec2 distance{0.0f};
};

struct Script {
    std::vector<Step> steps;
};

struct ParseResult {
    std::optional<Script> script;
    // "line N: what is wrong", when the text does not parse.
    std::string error;
    int line = 0;
};

// The default real-time limit of a `wait` in seconds.
inline constexpr float defaultWaitTimeout = 60.0f;
// The frames a gesture takes when the line does not say.
inline constexpr int defaultGestureFrames = 10;

ParseResult parseScript(std::string_view text);

// One line (without newline) that parses back to `step`'s kind and values.
std::string formatStep(const Step& step);

// The argument types of a host command ('i' int, 'f' float, 'b' boolean, 's' text), in order; nothing for
// a name that is not one of the 42 commands.
std::optional<std::string> commandSignature(std::string_view command);

// A host value as the script writes it: 3, 0.5, true, "text" (quoted, with \" and \\ escaped).
std::string formatValue(const Platform::HostValue& value);

// A command's answer as the script compares it: the JSON text, or "true"/"false" for isCarReady; other
// values as "<type>".
std::string answerText(const Platform::HostValue& answer);

}  // namespace Showroom::Script
