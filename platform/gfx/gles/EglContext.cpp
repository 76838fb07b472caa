/*
 * Chooses an EGL display, makes an OpenGL ES 3 context on it with a window surface, a 1x1 pbuffer
 * or no surface, and takes these down again. init() goes through display, API, config, context and
 * surface in that order, since each step needs the result of the one before, and ends with the
 * context current. A failure after the display is acquired goes through destroy(), which copes
 * with a half-built object. Displays are shared between contexts through a counted table under a
 * mutex; the remaining state belongs to one context.
 */
#include "platform/gfx/gles/EglContext.h"

#include <cstring>
#include <map>
#include <mutex>

#include <EGL/eglext.h>

namespace Platform::Gfx::Gles {
namespace {

// EGL hands out one display per native display and process. The default display (offscreen
// contexts) belongs to the process: it is initialised once and stays so, since eglTerminate would end
// it for every other user in the process and later devices would pay the driver load again. A
// caller's native display (a window's connection) can be closed and a new one opened at the same
// address, which EGL would map to the same, stale display; its contexts are therefore counted and the
// display terminated when the last of them goes.
std::mutex displaysMutex;
// An entry stays only while its display is initialised through acquireDisplay(); the value counts
// the contexts that still have to release it. Read and written under displaysMutex.
std::map<EGLDisplay, int> displayUsers;  // -1: kept for the process

// Initialises a display on its first acquire and just counts later ones. A failed eglInitialize
// removes the new entry, so the next call tries again instead of taking the display as ready.
bool acquireDisplay(EGLDisplay display, bool keep) {
    std::lock_guard lock(displaysMutex);
    auto [it, added] = displayUsers.try_emplace(display, 0);
    if (added) {
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display, &major, &minor)) {
            displayUsers.erase(it);
            return false;
        }
    }
    // Keeping is sticky: a display with a count of 2 that is acquired with keep goes to -1, and
    // from then on neither branch here nor releaseDisplay() changes it.
    if (keep) it->second = -1;
    else if (it->second >= 0) ++it->second;
    return true;
}

void releaseDisplay(EGLDisplay display) {
    std::lock_guard lock(displaysMutex);
    auto it = displayUsers.find(display);
    if (it == displayUsers.end() || it->second < 0) return;
    if (--it->second == 0) {
        eglTerminate(display);
        displayUsers.erase(it);
    }
}

bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    // A hit counts only as a whole word: EGL_KHR_image is not found in "EGL_KHR_image_base", and
    // the search goes on behind that hit. The test for the start of the list comes first, so p[-1]
    // is not read before the string.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// eglGetError() reports on the latest EGL call of this thread, so the text has to be built before
// destroy() makes further EGL calls.
std::string eglErrorText(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<EglContext> EglContext::create(void* nativeDisplay, std::uintptr_t nativeWindow, bool sRGBWindow, std::string& error) {
    std::unique_ptr<EglContext> context(new EglContext());
    if (!context->init(nativeDisplay, nativeWindow, sRGBWindow, error)) return nullptr;
    return context;
}

bool EglContext::init(void* nativeDisplay, std::uintptr_t nativeWindow, bool sRGBWindow, std::string& error) {
    const bool offscreen = nativeWindow == 0;
    if (offscreen) {
        // Asked without a display, EGL lists its client extensions, or returns null where it does
        // not support that query; hasExtension() takes null as "not there".
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay && hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            // If this display cannot be initialised, display_ stays unset and the default display
            // below is tried instead.
            if (d != EGL_NO_DISPLAY && acquireDisplay(d, true)) {
                display_ = d;
                kind_ = "surfaceless";
            }
        }
    }
    if (display_ == EGL_NO_DISPLAY) {
        EGLDisplay d = eglGetDisplay(nativeDisplay ? reinterpret_cast<EGLNativeDisplayType>(nativeDisplay) : EGL_DEFAULT_DISPLAY);
        // Just a native display passed by the caller is counted; the default one is kept. On
        // failure display_ is still unset, so the destructor has nothing to release.
        if (d == EGL_NO_DISPLAY || !acquireDisplay(d, nativeDisplay == nullptr)) {
            error = eglErrorText("eglInitialize");
            return false;
        }
        display_ = d;
        kind_ = offscreen ? "default display, pbuffer" : "window";
    }
    const bool surfaceless = kind_ == "surfaceless";
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = eglErrorText("eglBindAPI");
        destroy();
        return false;
    }

    // A mask of 0 asks for no kind of surface. Leaving the attribute out would not do the same,
    // because EGL then requires window support.
    const EGLint surfaceType = offscreen ? (surfaceless ? 0 : EGL_PBUFFER_BIT) : EGL_WINDOW_BIT;
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, surfaceType,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                       EGL_DEPTH_SIZE, offscreen ? 0 : 24, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // EGL reports success even when no config matches, hence the extra test of the count.
    if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count < 1) {
        error = "no EGL config with OpenGL ES 3 on the " + kind_ + " display";
        destroy();
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        error = eglErrorText("eglCreateContext (OpenGL ES 3.0)");
        destroy();
        return false;
    }
    if (!offscreen) {
#if defined(__ANDROID__)
        // The host's ANativeWindow (ANativeWindow_fromSurface); compiled for Android only.
        const auto windowHandle = reinterpret_cast<EGLNativeWindowType>(nativeWindow);
#else
        const auto windowHandle = static_cast<EGLNativeWindowType>(nativeWindow);
#endif
        // Without the extension the attribute would make surface creation fail, so the window is
        // then created with EGL's default colour space.
        const bool srgb = sRGBWindow && hasExtension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_gl_colorspace");
        const EGLint windowAttributes[] = {EGL_GL_COLORSPACE_KHR, EGL_GL_COLORSPACE_SRGB_KHR, EGL_NONE};
        window_ = eglCreateWindowSurface(display_, config, windowHandle, srgb ? windowAttributes : nullptr);
        if (window_ == EGL_NO_SURFACE) {
            error = eglErrorText("eglCreateWindowSurface");
            destroy();
            return false;
        }
    } else if (!surfaceless) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        pbuffer_ = eglCreatePbufferSurface(display_, config, pbufferAttributes);
        if (pbuffer_ == EGL_NO_SURFACE) {
            error = eglErrorText("eglCreatePbufferSurface");
            destroy();
            return false;
        }
    }
    if (!makeCurrent()) {
        error = eglErrorText("eglMakeCurrent");
        destroy();
        return false;
    }
    return true;
}

EglContext::~EglContext() { destroy(); }

// Can run on a partly built context and more than once: each handle is tested, and the cleared
// display_ ends a second call at once, as when the destructor follows a failed init().
void EglContext::destroy() {
    if (display_ == EGL_NO_DISPLAY) return;
    // EGL puts off the deletion of a context or surface that is still current, so it is unbound
    // first.
    if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (window_ != EGL_NO_SURFACE) eglDestroySurface(display_, window_);
    if (pbuffer_ != EGL_NO_SURFACE) eglDestroySurface(display_, pbuffer_);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    window_ = pbuffer_ = EGL_NO_SURFACE;
    context_ = EGL_NO_CONTEXT;
    // Comes after the surfaces and the context are destroyed, since it may terminate the display
    // they belong to.
    releaseDisplay(display_);
    display_ = EGL_NO_DISPLAY;
    // This also lets go of any other context current on the thread; that one is bound again by its
    // next makeCurrent().
    eglReleaseThread();
}

bool EglContext::makeCurrent() {
    if (eglGetCurrentContext() == context_) return true;
    // On the surfaceless display both handles are EGL_NO_SURFACE, which binds the context without
    // a surface.
    EGLSurface surface = window_ != EGL_NO_SURFACE ? window_ : pbuffer_;
    return eglMakeCurrent(display_, surface, surface, context_) == EGL_TRUE;
}

glm::ivec2 EglContext::windowSize() const {
    // The size is asked from EGL on each call and not stored, so a resized window shows up here
    // without a notification.
    if (window_ == EGL_NO_SURFACE) return {0, 0};
    EGLint w = 0, h = 0;
    eglQuerySurface(display_, window_, EGL_WIDTH, &w);
    eglQuerySurface(display_, window_, EGL_HEIGHT, &h);
    return {w, h};
}

bool EglContext::swapBuffers(std::string& error) {
    // Offscreen there is nothing to show, which counts as success.
    if (window_ == EGL_NO_SURFACE) return true;
    if (eglSwapBuffers(display_, window_)) return true;
    error = eglErrorText("eglSwapBuffers");
    return false;
}

void EglContext::setSwapInterval(int interval) {
    // EGL applies the interval to the surface of the current context, so this context must be
    // current when the call is made.
    if (window_ != EGL_NO_SURFACE) eglSwapInterval(display_, interval);
}

}  // namespace Platform::Gfx::Gles
