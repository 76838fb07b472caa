#pragma once
// The viewer's SDL2 window: made on X11 (the GLES device makes its EGL window surface on it), its
// events turned into the module's input (mouse position, buttons and wheel; fingers, whose SDL
// positions are fractions of the window, in pixels; both from the bottom left), resizes handed to the
// screen size, key presses queued for the caller, and the title that shows the car, the frame rate and
// the render state. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "platform/input/Input.h"

namespace Showroom::Viewer {

class ViewerWindow {
public:
    // Null with `error` set when SDL's video or an X11 window is not available; without any display
    // the error says how to get one.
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
    std::string title() const;

    // The keys pressed since the last call (no key repeats).
    std::vector<SDL_Keycode> takeKeys();

    // Every touch event handed to the input (a recorder listens), and the left mouse button handed to
    // it as finger 0 instead of a mouse, so that a recorded session is all touches.
    std::function<void(std::int32_t, Platform::TouchPhase, glm::vec2)> touchObserver;
    bool mouseAsTouch = false;

private:
    ViewerWindow() = default;
    void touch(Platform::Input& input, std::int32_t finger, Platform::TouchPhase phase, glm::vec2 position);

    SDL_Window* window_ = nullptr;
    std::uintptr_t nativeWindow_ = 0;
    void* nativeDisplay_ = nullptr;
    std::vector<SDL_Keycode> keys_;
    bool mouseDown_ = false;
};

// Why no window can be made and what to do about it, when neither DISPLAY nor WAYLAND_DISPLAY is set;
// empty when one is.
std::string noDisplayMessage();

// "Showroom - DemoSedan - 59.8 fps - live".
std::string viewerTitle(const std::string& car, float fps, const std::string& state);

}  // namespace Showroom::Viewer
