// A host session through the JNI entry recorded as a script (the JVM property showroom.record), then
// replayed by `showroom-run script` in another folder: the replay passes every recorded answer and
// writes the frames the host saved, pixel for pixel.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "ToolRun.h"
#include "ExpectPixel.h"
#include "platform/gfx/Image.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened yields an empty string rather than an error, so a missing recording
// shows up below as script lines that are not found.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(JniRecording, AHostSessionReplaysToTheSameFrames) {
    const fs::path folder = fs::temp_directory_path() / ("showroom-jni-record-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // The recording is written into the replay folder, which is also the working directory of the
    // second run, so "session.txt" and the frames it saves resolve there.
    fs::create_directories(folder / "replay");
    const fs::path record = folder / "replay" / "session.txt";
    const std::string java = std::string("env ") + JAVA_ENV + "'" + JAVA_EXE + "' -Dshowroom.library='" + SHOWROOM_LIBRARY + "' -Dshowroom.bundles='" +
                             SHOWROOM_DEMO_BUNDLE_DIR + "' -Dshowroom.record='" + record.string() + "' -cp '" + JAVA_CLASSPATH +
                             "' com.lumex.mynativeapp.RecordingHost '" + (folder / "host").string() + "'";
    const auto host = ToolTest::runIn(folder, java);
    ASSERT_EQ(host.code, 0) << host.out << host.err;
    const std::string script = readAll(record);
    // These are fragments, not whole lines: the bundle path and the answers after "=>" may vary,
    // so the text stops before them.
    for (const char* line : {"setAssetBundlePath \"file://", "setCar \"DemoSedan\" => {\"result\":true", "wait onLoadCarFinish",
                             "showCar => ", "setDoor 0 1 => ", "touch 0 down", "setCarPaint 1 => ", "shot \"a.png\"", "shot \"b.png\""})
        EXPECT_NE(script.find(line), std::string::npos) << line << "\n" << script.substr(0, 4000);

    const auto replay = ToolTest::runIn(folder / "replay", std::string("SHOWROOM_BUNDLE_DIR='") + SHOWROOM_DEMO_BUNDLE_DIR + "' '" +
                                                               SHOWROOM_RUN + "' script session.txt");
    // On failure only the last 3000 characters of the output are shown; the size check keeps the
    // start offset from underflowing when there are fewer.
    ASSERT_EQ(replay.code, 0) << replay.err << replay.out.substr(replay.out.size() > 3000 ? replay.out.size() - 3000 : 0);
    for (const char* name : {"a.png", "b.png"}) {
        SCOPED_TRACE(name);
        std::string error;
        const auto first = Platform::Gfx::Image::load(folder / "host" / "frames" / name, error);
        ASSERT_FALSE(first.empty()) << error;
        const auto again = Platform::Gfx::Image::load(folder / "replay" / name, error);
        ASSERT_FALSE(again.empty()) << error;
        ASSERT_EQ(first.width, 320);
        ASSERT_EQ(first.height, 180);
        EXPECT_EQ(TestSupport::differingPixels(first, again), 0);
    }
    // If both shots showed the same picture, the pixel comparison would prove little, so the two
    // frames must differ.
    EXPECT_NE(readAll(folder / "replay" / "a.png"), readAll(folder / "replay" / "b.png"));
    // A failed run leaves its folder for inspection; a failed ASSERT returns before this line and
    // keeps it too.
    if (!HasFailure()) fs::remove_all(folder);
}

}  // namespace
