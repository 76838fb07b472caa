/*
 * Opens the viewer's X11 window through SDL and feeds its events to the platform input. create
 * checks for a display, starts SDL video, makes the window and records the native handles and the
 * screen size. After that, pumpEvents drains the SDL queue through handle, which injects mouse and
 * touch input, follows size changes and queues key presses until takeKeys collects them.
 */
#include "apps/showroom-viewer/ViewerWindow.h"

#include <cstdio>
#include <cstdlib>

#include <utility>

#include <SDL_syswm.h>

#include "platform/core/Screen.h"

namespace Showroom::Viewer {

// An empty result means a display is configured, not that it can be reached; create finds that out
// when SDL starts. A variable that is set but empty counts as missing.
std::string noDisplayMessage() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return {};
    return "no X display: set DISPLAY to a running X server (DISPLAY=:0 showroom-viewer ...), or run the viewer on a "
           "virtual one: xvfb-run -a -s '-screen 0 1280x720x24' showroom-viewer ... (Debian package xvfb); "
           "showroom-run needs no display";
}

// Null with `error` filled on failure. The driver and touch hints are set before SDL video starts,
// because the driver is chosen at that point.
std::unique_ptr<ViewerWindow> ViewerWindow::create(const std::string& title, glm::ivec2 size, std::string& error) {
    if (error = noDisplayMessage(); !error.empty()) return nullptr;
    // The GLES device makes its EGL surface on an X11 window; under Wayland, XWayland serves it.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Fingers stay fingers: no mouse events made from touches and no touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("DISPLAY");
        error = std::string("cannot open the X display '") + (display ? display : "") + "': " + SDL_GetError() +
                " (is the X server running and may this user connect? else run under xvfb-run -a)";
        return nullptr;
    }
    // From here on an early return is cleaned up by the destructor, which also copes with a window
    // that was never made. The failure above returns earlier, as there is no started subsystem to
    // quit.
    std::unique_ptr<ViewerWindow> w(new ViewerWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                  SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!w->window_) {
        error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SysWMinfo info;
    // SDL needs the version filled in before the call to know which layout of the struct the
    // caller was built with.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w->window_, &info) || info.subsystem != SDL_SYSWM_X11) {
        error = "the viewer needs an X11 window (SDL video driver '" + std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + "')";
        return nullptr;
    }
    w->nativeWindow_ = static_cast<std::uintptr_t>(info.info.x11.window);
    // The display connection belongs to SDL and must not be closed or used after the window object
    // is gone.
    w->nativeDisplay_ = info.info.x11.display;
    // Asks the window for its size, since the window manager may not have granted the requested
    // one.
    const glm::ivec2 s = w->size();
    Platform::Screen::setSize(s.x, s.y);
    return w;
}

ViewerWindow::~ViewerWindow() {
    if (window_) SDL_DestroyWindow(window_);
    // Balances the SDL_InitSubSystem in create; SDL counts these calls, so other users of the
    // video subsystem keep it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 ViewerWindow::size() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

bool ViewerWindow::pumpEvents(Platform::Input& input) {
    bool open = true;
    SDL_Event event;
    // A close request does not stop the loop: the events queued behind it are still handled, and
    // false is returned at the end.
    while (SDL_PollEvent(&event))
        if (!handle(event, input)) open = false;
    return open;
}

// Returns false only for a request to close; ignored events return true.
bool ViewerWindow::handle(const SDL_Event& event, Platform::Input& input) {
    const int height = size().y;
    const auto toButton = [](Uint8 b, Platform::MouseButton& out) {
        switch (b) {
            case SDL_BUTTON_LEFT: out = Platform::MouseButton::Left; return true;
            case SDL_BUTTON_RIGHT: out = Platform::MouseButton::Right; return true;
            case SDL_BUTTON_MIDDLE: out = Platform::MouseButton::Middle; return true;
            default: return false;
        }
    };
    const auto fingerPosition = [&](const SDL_TouchFingerEvent& f) {
        const glm::ivec2 s = size();
        // SDL gives finger positions as fractions of the window: x = 0.5 in a 1280-pixel window is
        // pixel 640.
        return Platform::Input::fromTopLeft({f.x * float(s.x), f.y * float(s.y)}, height);
    };
    // Finger ids as the input takes them; SDL's are 64 bits wide but small in practice.
    const auto fingerId = [](const SDL_TouchFingerEvent& f) { return static_cast<std::int32_t>(f.fingerId & 0x7fffffff); };

    switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Platform::Screen::setSize(event.window.data1, event.window.data2);
                input.reset();
            }
            return true;
        case SDL_KEYDOWN:
            // Repeats of a held key are dropped, or holding a toggle key would flip it over and
            // over.
            if (!event.key.repeat) keys_.push_back(event.key.keysym.sym);
            return true;
        case SDL_MOUSEMOTION:
            // Mouse events that SDL made from a finger are skipped here and below, as the finger
            // events already deliver that touch.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            // The left button plays finger 0: press, drag and release become Began, Moved and
            // Ended. Motion with the button up is swallowed, because no touch is in progress then.
            if (mouseAsTouch) {
                if (mouseDown_)
                    touch(input, 0, Platform::TouchPhase::Moved,
                          Platform::Input::fromTopLeft({float(event.motion.x), float(event.motion.y)}, height));
                return true;
            }
            input.injectMousePosition(Platform::Input::fromTopLeft({float(event.motion.x), float(event.motion.y)}, height));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            Platform::MouseButton button;
            if (!toButton(event.button.button, button)) return true;
            if (mouseAsTouch) {
                if (button != Platform::MouseButton::Left) return true;
                mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
                touch(input, 0, mouseDown_ ? Platform::TouchPhase::Began : Platform::TouchPhase::Ended,
                      Platform::Input::fromTopLeft({float(event.button.x), float(event.button.y)}, height));
                return true;
            }
            // The position goes in before the button, so the press counts at the place of the
            // click even if no motion event came first.
            input.injectMousePosition(Platform::Input::fromTopLeft({float(event.button.x), float(event.button.y)}, height));
            input.injectMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // A flipped wheel reports the opposite sign, so it is turned back: y = -1 is injected
            // as 1.
            input.injectScroll(float(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y));
            return true;
        case SDL_FINGERDOWN: touch(input, fingerId(event.tfinger), Platform::TouchPhase::Began, fingerPosition(event.tfinger)); return true;
        case SDL_FINGERMOTION: touch(input, fingerId(event.tfinger), Platform::TouchPhase::Moved, fingerPosition(event.tfinger)); return true;
        case SDL_FINGERUP: touch(input, fingerId(event.tfinger), Platform::TouchPhase::Ended, fingerPosition(event.tfinger)); return true;
        default: return true;
    }
}

// Real fingers and the mouse standing in for one both pass through here, so the observer sees the
// same touches as the input, just before it.
void ViewerWindow::touch(Platform::Input& input, std::int32_t finger, Platform::TouchPhase phase, glm::vec2 position) {
    if (touchObserver) touchObserver(finger, phase, position);
    input.injectTouch(finger, phase, position);
}

void ViewerWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

std::string ViewerWindow::title() const { return SDL_GetWindowTitle(window_); }

// Hands over the queued keys in the order pressed and leaves the queue empty, so a press is
// returned once.
std::vector<SDL_Keycode> ViewerWindow::takeKeys() { return std::exchange(keys_, {}); }

std::string viewerTitle(const std::string& car, float fps, const std::string& state) {
    char text[256];
    // Text beyond 255 characters is cut off by snprintf, so a long car name can push out the
    // state. A rate of 59.94 shows as 59.9.
    std::snprintf(text, sizeof text, "Showroom - %s - %.1f fps - %s", car.c_str(), double(fps), state.c_str());
    return text;
}

}  // namespace Showroom::Viewer
