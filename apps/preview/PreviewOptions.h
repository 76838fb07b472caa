#pragma once
// What `showroom-run preview` is asked to do (its command line: apps/showroom-run/RunCommandLine.h).

#include <filesystem>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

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
    // A flat linear colour behind the car instead of the scene's backdrop (for side-by-side comparisons).
    std::optional<glm::vec3> backdrop;
    std::filesystem::path out = "frames";
};

inline constexpr int maxFrames = 100000;

}  // namespace Showroom::Preview
