/*
 * Uses Settings from two threads at once, first through one shared object and then through
 * separate objects on the same file. A side thread reads in a loop until an atomic flag stops it,
 * while the main thread writes and saves. Failures are counted and checked after the join, because
 * leaving a test early with a joinable thread would end the program.
 */
#include "platform/core/Settings.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TempFolder.h"

namespace {

using Platform::Settings;

// A host thread reads while the main thread writes and saves; reads see only values that were written.
TEST(SettingsThreadTest, HostThreadReadsWhileMainThreadWritesAndSaves) {
    TestSupport::TempFolder folder;
    TestSupport::LogCapture log;
    const auto file = folder.path() / "settings.json";
    Settings settings(file);

    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    int failedSaves = 0;
    std::thread host([&] {
        while (!done.load()) {
            // The fallback of -1 stands for a key that is deleted at this moment; otherwise the
            // writer stores i % 2, so 0 or 1.
            const int theme = settings.getInt("isDarkTheme", -1);
            if (theme != -1 && theme != 0 && theme != 1) ++bad;
            if (settings.hasKey("defaultSceneType") && settings.getInt("defaultSceneType", 0) < 0) ++bad;
        }
    });
    for (int i = 0; i < 200; ++i) {
        settings.setInt("isDarkTheme", i % 2);
        settings.setInt("defaultSceneType", i);
        if (i % 3 == 0) settings.deleteKey("isDarkTheme");
        if (i % 10 == 0 && !settings.save()) ++failedSaves;
    }
    settings.setInt("isDarkTheme", 1);
    // The loop last saves at i = 190, so this save is what brings 199 to the disk.
    if (!settings.save()) ++failedSaves;
    done = true;
    host.join();

    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(failedSaves, 0);
    Settings reloaded(file);
    EXPECT_EQ(reloaded.getInt("isDarkTheme"), 1);
    EXPECT_EQ(reloaded.getInt("defaultSceneType"), 199);
    EXPECT_TRUE(log.warnings().empty());
}

// Another process (or instance) reading the file while saves replace it must always find a complete file.
TEST(SettingsThreadTest, ReadersNeverSeeAPartlyWrittenFile) {
    TestSupport::TempFolder folder;
    TestSupport::LogCapture log;
    const auto file = folder.path() / "settings.json";
    Settings writer(file);
    // Saved before the reader starts, since a missing file would count as incomplete. Later saves
    // leave key1999 unchanged, so a reader must find 1999 in whichever version it opens.
    for (int k = 0; k < 2000; ++k) writer.setInt("key" + std::to_string(k), k);
    ASSERT_TRUE(writer.save());

    std::atomic<bool> done{false};
    std::atomic<int> incomplete{0};
    std::thread reader([&] {
        while (!done.load()) {
            Settings snapshot(file);
            if (snapshot.getInt("key1999", -1) != 1999) ++incomplete;
        }
    });
    int failedSaves = 0;
    for (int i = 0; i < 100; ++i) {
        writer.setInt("round", i);
        if (!writer.save()) ++failedSaves;
    }
    done = true;
    reader.join();

    EXPECT_EQ(failedSaves, 0);
    EXPECT_EQ(incomplete.load(), 0);
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_EQ(Settings(file).getInt("round"), 99);
}

}  // namespace
