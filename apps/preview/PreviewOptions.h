#pragma once
// The command lines of the preview apps, parsed into options or into one clear error:
//   showroom-run preview --car NAME [--size WxH] [--frames N] [--orbit] [--fx NAME] [--out DIR]
//   showroom-viewer --car NAME [--size WxH]
// Flags take their value as the next argument or after '=' ("--size=320x180"); each may be given once.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace Showroom::Preview {

struct PreviewOptions {
    std::string car;
    glm::ivec2 size{1280, 720};
    // PNG frames written once the car is shown.
    int frames = 1;
    // Turn the camera once around the car over the frames instead of holding the preset.
    bool orbit = false;
    // The effect stack content/assets/<fx>.json, or "none".
    std::string fx = "fxDefault";
    std::filesystem::path out = "frames";
};

struct ParseResult {
    // Set when the arguments were good (and help was not asked for).
    std::optional<PreviewOptions> options;
    // What was wrong, one line ("unknown flag '--fast'"); empty when options are set or help was asked.
    std::string error;
    bool help = false;
};

// Accepted sizes: each side between these, inclusive.
inline constexpr int minSide = 16;
inline constexpr int maxSide = 8192;
inline constexpr int maxFrames = 100000;

// `args` without the program name; the first must be the command "preview".
ParseResult parseRunArguments(std::span<const std::string_view> args);
// `args` without the program name.
ParseResult parseViewerArguments(std::span<const std::string_view> args);

std::string runUsage();
std::string viewerUsage();

// "WxH" with each side within minSide..maxSide; nothing for anything else.
std::optional<glm::ivec2> parseSize(std::string_view text);

}  // namespace Showroom::Preview
