#pragma once
// The EGL side of the GLES device: a display, an OpenGL ES 3 context and, for a window, its surface.
// Offscreen contexts use Mesa's surfaceless platform (EGL_MESA_platform_surfaceless) with no surface at
// all; where that platform is missing they fall back to the default display with a 1x1 pbuffer. The
// caller renders offscreen into its own framebuffer either way. The default display stays initialised
// for the life of the process (it is shared with every other EGL user in it); a caller's native display
// is terminated with the last context on it.
//
// Threads: made, used and destroyed on one thread (the device's).

#include <cstdint>
#include <memory>
#include <string>

#include <EGL/egl.h>
#include <glm/glm.hpp>

namespace Platform::Gfx::Gles {

class EglContext {
public:
    // nativeWindow 0: offscreen. Otherwise an EGLNativeWindowType (an X11 Window id, a wl_egl_window*, ...)
    // on nativeDisplay (the X11 Display*, ...; null for the default display). Null with `error` set when
    // no GLES 3 context can be made. sRGBWindow: the window surface encodes sRGB where EGL can.
    static std::unique_ptr<EglContext> create(void* nativeDisplay, std::uintptr_t nativeWindow, bool sRGBWindow, std::string& error);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Makes the context current on the calling thread when it is not already.
    bool makeCurrent();
    bool hasWindow() const { return window_ != EGL_NO_SURFACE; }
    // Size of the window surface; (0, 0) offscreen.
    glm::ivec2 windowSize() const;
    // Shows the window's back buffer; false (with `error`) when the surface is lost.
    bool swapBuffers(std::string& error);
    void setSwapInterval(int interval);
    // "surfaceless", "default display, pbuffer" or "window".
    const std::string& kind() const { return kind_; }

private:
    EglContext() = default;
    bool init(void* nativeDisplay, std::uintptr_t nativeWindow, bool sRGBWindow, std::string& error);
    void destroy();

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface window_ = EGL_NO_SURFACE;
    EGLSurface pbuffer_ = EGL_NO_SURFACE;
    std::string kind_;
};

}  // namespace Platform::Gfx::Gles
