// The GLES device on a window surface, as the viewer uses it: an X11 window on a private Xvfb server.
// The screen is the window: its size follows the window, a pass into the screen draws into the back
// buffer, and Present shows it, which the X server's copy of the window then holds.

#include <gtest/gtest.h>

#include "platform/gfx/gles/GlesDevice.h"
#include "XvfbServer.h"
#include "tests/support/ExpectPixel.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace GpuTest {
namespace {

using namespace Platform::Gfx;

// Each test's window display is terminated with its device, and the last termination of a display
// unloads Mesa's driver, whose one-time allocations would then show as leaks. An offscreen device made
// first keeps the process's default display, and with it the driver, loaded until the process ends.
class DriverKeeper : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        Gles::GlesDeviceConfig config;
        config.screenSize = {8, 8};
        ASSERT_TRUE(Gles::GlesDevice::create(config, error)) << error;
    }
};
const auto* const driverKeeper = ::testing::AddGlobalTestEnvironment(new DriverKeeper);

class GlesWindow : public ::testing::Test {
protected:
    static constexpr int width = 96;
    static constexpr int height = 64;

    void SetUp() override {
        std::string error;
        server = std::make_unique<TestSupport::XvfbServer>(error);
        ASSERT_FALSE(server->display().empty()) << error;
        x11 = XOpenDisplay(server->display().c_str());
        ASSERT_TRUE(x11) << "cannot connect to " << server->display();
        window = XCreateSimpleWindow(x11, DefaultRootWindow(x11), 0, 0, width, height, 0, 0, 0);
        XMapWindow(x11, window);
        XSync(x11, False);
        Gles::GlesDeviceConfig config;
        config.nativeWindow = window;
        config.nativeDisplay = x11;
        device = Gles::GlesDevice::create(config, error);
        ASSERT_TRUE(device) << error;
    }
    void TearDown() override {
        if (device) {
            for (const auto& d : device->diagnostics()) ADD_FAILURE() << toString(d.kind) << ": " << d.message;
        }
        device.reset();
        if (x11) {
            XDestroyWindow(x11, window);
            XCloseDisplay(x11);
        }
        server.reset();
    }

    static cmd::Attachment screen() {
        cmd::Attachment a;
        a.screen = true;
        return a;
    }
    cmd::BeginPass screenPass() {
        cmd::BeginPass p;
        p.colors = {screen()};
        p.hasDepth = true;
        p.depth = screen();
        p.call = "setRenderTarget";
        return p;
    }

    std::unique_ptr<TestSupport::XvfbServer> server;
    Display* x11 = nullptr;
    Window window = 0;
    std::unique_ptr<Gles::GlesDevice> device;
};

TEST_F(GlesWindow, TheScreenIsTheWindow) {
    EXPECT_EQ(device->contextKind(), "window");
    EXPECT_EQ(device->screenSize(), glm::ivec2(width, height));
}

TEST_F(GlesWindow, PresentShowsWhatThePassDrew) {
    device->setVSyncCount(0);
    const glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
    auto image = std::make_shared<Image>();
    device->submit(std::vector<GfxCommand>{cmd::BeginFrame{1}, screenPass(), cmd::Clear{ClearAll, red, 1.0f}, cmd::EndPass{},
                                           cmd::ReadPixels{screen(), image, "readPixels"}, cmd::EndFrame{}, cmd::Present{}});
    ASSERT_EQ(image->width, width);
    TestSupport::expectPixel(*image, 5, 5, red, 0.0f, "a clear to 0 and 1 is exact in 8 bits");

    // The X server's copy of the window after the swap.
    XSync(x11, False);
    XImage* shown = XGetImage(x11, window, 0, 0, width, height, AllPlanes, ZPixmap);
    ASSERT_TRUE(shown);
    const unsigned long pixel = XGetPixel(shown, width / 2, height / 2);
    XDestroyImage(shown);
    EXPECT_EQ(pixel & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(GlesWindow, TexturesCannotShareAPassWithTheWindow) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.renderTarget = true;
    const auto target = device->allocateTexture("offscreen");
    cmd::Attachment texture;
    texture.texture = target;
    cmd::BeginPass mixed;
    mixed.colors = {screen(), texture};
    mixed.call = "setRenderTarget";
    device->submit(std::vector<GfxCommand>{cmd::CreateTexture{target, desc}, mixed, cmd::EndPass{}});
    ASSERT_EQ(device->diagnostics().size(), 1u);
    EXPECT_EQ(device->diagnostics()[0].kind, DiagnosticKind::Unsupported);
    EXPECT_NE(device->diagnostics()[0].message.find("setRenderTarget()"), std::string::npos) << "the report names the call";
    device->clearDiagnostics();
}

}  // namespace
}  // namespace GpuTest
