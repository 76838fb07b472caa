// showroom-viewer as a user runs it, on a private virtual X display: it loads the demo sedan through the
// host commands, takes console lines on stdin (a good one is answered, a bad one named and survived),
// takes keys sent to its window (a view, a screenshot, quit), shows the car, frame rate and render state
// in its title and draws its overlay into the picture, records the session as a script, and says what to
// do when there is no display.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XvfbServer.h"
#include "platform/gfx/Image.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

// Last: Xlib's macros (None, Status, ...) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

extern char** environ;

namespace AppsTest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The viewer in a process of its own: stdin a pipe, stdout and stderr files.
class ViewerProcess {
public:
    ViewerProcess(const fs::path& folder, const std::vector<std::string>& args, const std::vector<std::string>& env) : folder_(folder) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, 1, (folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const auto& mine : env) replaced |= entry.substr(0, entry.find('=')) == mine.substr(0, mine.find('='));
            if (!replaced) environment.push_back(entry);
        }
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        stdin_ = fds[1];
    }
    ~ViewerProcess() {
        if (stdin_ >= 0) close(stdin_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool started() const { return pid_ > 0; }
    void send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(stdin_, text.data(), text.size()), ssize_t(text.size()));
    }
    std::string out() const { return readAll(folder_ / "out.txt"); }
    std::string err() const { return readAll(folder_ / "err.txt"); }
    // Waits until stdout holds `text`; false after `seconds`.
    bool waitForOut(const std::string& text, double seconds) const {
        return waitFor([&] { return out().find(text) != std::string::npos; }, seconds);
    }
    // The exit code, or -1 when it did not end within `seconds`.
    int waitForExit(double seconds) {
        int status = 0;
        const bool ended = waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, seconds);
        if (!ended) return -1;
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    static bool waitFor(const std::function<bool()>& done, double seconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return done();
    }

private:
    fs::path folder_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    bool exited_ = false;
};

// A client of the virtual display that finds the viewer's window and types into it.
class XClient {
public:
    explicit XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
    ~XClient() {
        if (display_) XCloseDisplay(display_);
    }
    bool open() const { return display_ != nullptr; }

    // The first window whose title starts with `prefix`; 0 when none.
    Window find(const std::string& prefix) { return find(DefaultRootWindow(display_), prefix); }
    std::string title(Window w) {
        char* name = nullptr;
        std::string text;
        if (XFetchName(display_, w, &name) && name) text = name;
        if (name) XFree(name);
        return text;
    }
    void key(Window w, KeySym sym) {
        XSetInputFocus(display_, w, RevertToParent, CurrentTime);
        for (const bool press : {true, false}) {
            XKeyEvent e{};
            e.type = press ? KeyPress : KeyRelease;
            e.display = display_;
            e.window = w;
            e.root = DefaultRootWindow(display_);
            e.subwindow = None;
            e.time = CurrentTime;
            e.same_screen = True;
            e.keycode = XKeysymToKeycode(display_, sym);
            XSendEvent(display_, w, True, press ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
        }
        XFlush(display_);
    }

private:
    Window find(Window w, const std::string& prefix) {
        if (title(w).rfind(prefix, 0) == 0) return w;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, w, &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) found = find(children[i], prefix);
        if (children) XFree(children);
        return found;
    }

    Display* display_;
};

class ViewerApp : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("viewer-app-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "shots");
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<std::string> environment(const std::string& display) const {
        return {"DISPLAY=" + display, "SHOWROOM_CONTENT_DIR=" SHOWROOM_TEST_CONTENT_DIR, "SHOWROOM_BUNDLE_DIR=" SHOWROOM_DEMO_BUNDLE_DIR,
                "XDG_CACHE_HOME=" + (folder / "cache").string(), "XDG_DATA_HOME=" + (folder / "data").string(), "ASAN_OPTIONS=detect_leaks=0"};
    }

    fs::path folder;
};

TEST_F(ViewerApp, KeysAndConsoleLinesDriveTheShowroomAndTheWindowShowsItsState) {
    std::string error;
    TestSupport::XvfbServer xvfb(error);
    ASSERT_FALSE(xvfb.display().empty()) << error;
    const fs::path record = folder / "session.txt";
    ViewerProcess viewer(folder,
                         {SHOWROOM_VIEWER_EXE, "--car", "DemoSedan", "--size", "320x180", "--record", record.string(), "--shots",
                          (folder / "shots").string()},
                         environment(xvfb.display()));
    ASSERT_TRUE(viewer.started());
    ASSERT_TRUE(viewer.waitForOut("viewer: showing DemoSedan", 180)) << viewer.out() << viewer.err();

    viewer.send("setDoor 0 1 => ok");
    EXPECT_TRUE(viewer.waitForOut("line 1: setDoor 0 1 => ok -> {\"result\":true,\"message\":\"setDoor LF Success\"}", 30)) << viewer.out();
    viewer.send("setDoor 0");
    EXPECT_TRUE(ViewerProcess::waitFor([&] { return viewer.err().find("console:2: 'setDoor' takes 2 arguments") != std::string::npos; }, 30))
        << viewer.err();

    XClient x(xvfb.display());
    ASSERT_TRUE(x.open());
    Window window = 0;
    ASSERT_TRUE(ViewerProcess::waitFor([&] { return (window = x.find("Showroom - DemoSedan - ")) != 0; }, 10));
    // "Showroom - DemoSedan - 12.3 fps - still": the frame rate and the render state.
    const auto titled = [&] {
        const std::string t = x.title(window);
        return t.find(" fps - ") != std::string::npos &&
               (t.ends_with(" - live") || t.ends_with(" - still") || t.ends_with(" - cache"));
    };
    EXPECT_TRUE(ViewerProcess::waitFor(titled, 10)) << x.title(window);

    x.key(window, XK_2);
    EXPECT_TRUE(viewer.waitForOut("setView 1 -> {\"result\":true", 30)) << viewer.out();
    // The screenshot once the view has arrived and the pipeline has gone still, so that the picture stands
    // (a window's read-back may be the frame before the one just presented).
    EXPECT_TRUE(viewer.waitForOut("callback onSetViewFinish(1)", 60)) << viewer.out();
    EXPECT_TRUE(ViewerProcess::waitFor([&] { return x.title(window).ends_with(" - still"); }, 60)) << x.title(window);
    x.key(window, XK_s);
    const fs::path shot = folder / "shots" / "viewer-000.png";
    ASSERT_TRUE(viewer.waitForOut("screenshot: " + shot.string(), 30)) << viewer.out() << viewer.err();
    const auto image = Platform::Gfx::Image::load(shot, error);
    ASSERT_FALSE(image.empty()) << error;
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 180);
    // The overlay's status band at the top left: white glyphs on a dark band, darker than the sky under it.
    const auto luminance = [](const glm::vec4& p) { return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b; };
    int ink = 0;
    float band = 0.0f;
    float sky = 0.0f;
    int bandCount = 0;
    for (int x = 0; x < 100; ++x) {
        for (int y = image.height - 36; y < image.height; ++y) {
            const float l = luminance(image.pixel(x, y));
            if (l > 0.9f) {
                ++ink;
            } else if (l < 0.6f) {
                band += l;
                ++bandCount;
            }
        }
        // Rows from the top, bottom row first in the image: just under the band.
        sky += luminance(image.pixel(x, image.height - 60));
    }
    EXPECT_GT(ink, 40) << "no text in the status band";
    ASSERT_GT(bandCount, 1000) << "no status band";
    EXPECT_LT(band / float(bandCount), 0.7f * sky / 100.0f) << "the band does not darken the picture";

    x.key(window, XK_q);
    EXPECT_EQ(viewer.waitForExit(30), 0) << viewer.err();

    // The session as a script: the load, the console's command, the key's view and the screenshot.
    const std::string script = readAll(record);
    for (const char* line : {"setCar \"DemoSedan\" => {\"result\":true", "wait onLoadCarFinish", "showCar => ",
                             "setDoor 0 1 => {\"result\":true", "setView 1 => {\"result\":true", "shot \"viewer-000.png\""})
        EXPECT_NE(script.find(line), std::string::npos) << line << "\n" << script;

    // Replayed headless in another folder it passes every answer and writes the screenshot again: the
    // same picture between the overlay's bands. The window's surface and the offscreen screen may round
    // a colour apart by one 8-bit step (replays between offscreen screens match exactly, see the script
    // and module suites); more than that is a different picture.
    fs::create_directories(folder / "replay");
    const std::string replay = "cd '" + (folder / "replay").string() + "' && SHOWROOM_BUNDLE_DIR='" SHOWROOM_DEMO_BUNDLE_DIR "' '" SHOWROOM_RUN_EXE
                               "' script '" + record.string() + "' --size 320x180 > out.txt 2> err.txt";
    ASSERT_EQ(std::system(replay.c_str()), 0) << readAll(folder / "replay" / "err.txt");
    const auto again = Platform::Gfx::Image::load(folder / "replay" / "viewer-000.png", error);
    ASSERT_FALSE(again.empty()) << error;
    int differing = 0;
    std::string first;
    // Rows from the bottom: above the console band (26 pixels), below the status band (44).
    for (int y = 30; y < image.height - 48; ++y)
        for (int x = 0; x < image.width; ++x)
            if (glm::any(glm::greaterThan(glm::abs(image.pixel(x, y) - again.pixel(x, y)), glm::vec4(1.5f / 255.0f))) &&
                differing++ == 0)
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + glm::to_string(image.pixel(x, y)) +
                        " vs " + glm::to_string(again.pixel(x, y));
    EXPECT_EQ(differing, 0) << "the replay's screenshot differs from the viewer's;" << first;
}

TEST_F(ViewerApp, WithoutADisplaySaysHowToGetOne) {
    ViewerProcess viewer(folder, {SHOWROOM_VIEWER_EXE, "--no-console"}, {"DISPLAY=", "WAYLAND_DISPLAY=", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_TRUE(viewer.started());
    EXPECT_EQ(viewer.waitForExit(30), 1);
    EXPECT_NE(viewer.err().find("showroom-viewer: no X display: set DISPLAY"), std::string::npos) << viewer.err();
    EXPECT_NE(viewer.err().find("xvfb-run -a"), std::string::npos) << viewer.err();
}

}  // namespace
}  // namespace AppsTest
