#pragma once
// The viewer's SDL2 window: made on X11 (the GLES device makes its EGL window surface on it), its
// events turned into the module's input (mouse position, buttons and wheel; fingers, whose SDL
// positions are fractions of the window, in pixels; both from the bottom left), resizes handed to the
// screen size, and the title that shows the car, the frame rate and the render state. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "platform/input/Input.h"

namespace Showroom::Viewer {

class ViewerWindow {
public:
    // Null with `error` set when SDL's video or an X11 window is not available.
    static std::unique_ptr<ViewerWindow> create(const std::string& title, glm::ivec2 size, std::string& error);
    ~ViewerWindow();
    ViewerWindow(const ViewerWindow&) = delete;
    ViewerWindow& operator=(const ViewerWindow&) = delete;

    // For the GLES device: the X11 Window id and Display*.
    std::uintptr_t nativeWindow() const { return nativeWindow_; }
    void* nativeDisplay() const { return nativeDisplay_; }
    glm::ivec2 size() const;

    // Drains SDL's queue into `input`; false once the window was asked to close.
    bool pumpEvents(Platform::Input& input);
    // One event; false for a request to close.
    bool handle(const SDL_Event& event, Platform::Input& input);

    void setTitle(const std::string& title);

private:
    ViewerWindow() = default;

    SDL_Window* window_ = nullptr;
    std::uintptr_t nativeWindow_ = 0;
    void* nativeDisplay_ = nullptr;
};

// "Showroom - DemoSedan - 59.8 fps - live".
std::string viewerTitle(const std::string& car, float fps, const std::string& state);

}  // namespace Showroom::Viewer
