#include "apps/showroom-viewer/ViewerWindow.h"

#include <cstdio>

#include <SDL_syswm.h>

#include "platform/core/Screen.h"

namespace Showroom::Viewer {

std::unique_ptr<ViewerWindow> ViewerWindow::create(const std::string& title, glm::ivec2 size, std::string& error) {
    // The GLES device makes its EGL surface on an X11 window; under Wayland, XWayland serves it.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Fingers stay fingers: no mouse events made from touches and no touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<ViewerWindow> w(new ViewerWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                  SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!w->window_) {
        error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w->window_, &info) || info.subsystem != SDL_SYSWM_X11) {
        error = "the viewer needs an X11 window (SDL video driver '" + std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + "')";
        return nullptr;
    }
    w->nativeWindow_ = static_cast<std::uintptr_t>(info.info.x11.window);
    w->nativeDisplay_ = info.info.x11.display;
    const glm::ivec2 s = w->size();
    Platform::Screen::setSize(s.x, s.y);
    return w;
}

ViewerWindow::~ViewerWindow() {
    if (window_) SDL_DestroyWindow(window_);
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
    while (SDL_PollEvent(&event))
        if (!handle(event, input)) open = false;
    return open;
}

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
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            input.injectMousePosition(Platform::Input::fromTopLeft({float(event.motion.x), float(event.motion.y)}, height));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            Platform::MouseButton button;
            if (!toButton(event.button.button, button)) return true;
            input.injectMousePosition(Platform::Input::fromTopLeft({float(event.button.x), float(event.button.y)}, height));
            input.injectMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            input.injectScroll(float(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y));
            return true;
        case SDL_FINGERDOWN: input.injectTouch(fingerId(event.tfinger), Platform::TouchPhase::Began, fingerPosition(event.tfinger)); return true;
        case SDL_FINGERMOTION: input.injectTouch(fingerId(event.tfinger), Platform::TouchPhase::Moved, fingerPosition(event.tfinger)); return true;
        case SDL_FINGERUP: input.injectTouch(fingerId(event.tfinger), Platform::TouchPhase::Ended, fingerPosition(event.tfinger)); return true;
        default: return true;
    }
}

void ViewerWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

std::string viewerTitle(const std::string& car, float fps, const std::string& state) {
    char text[256];
    std::snprintf(text, sizeof text, "Showroom - %s - %.1f fps - %s", car.c_str(), double(fps), state.c_str());
    return text;
}

}  // namespace Showroom::Viewer
