/*
 * Checks how Settings keeps integers in a JSON file, using real files in a temporary folder. Most
 * cases change values in memory, save, and then build a second Settings on the same path, so that
 * what is read back must have come from the disk. Cases about damaged or foreign content put the
 * file there before the object is built and then read the captured log, because a load reports
 * trouble through warnings and a failed save through its result and an error.
 */
#include "platform/core/Settings.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Platform::Settings;
using ::testing::HasSubstr;

// Binary mode keeps the bytes exactly as given, which the case with control bytes relies on. The
// stream closes on return, so the text is on disk before a Settings opens the file.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The order of a directory iterator is unspecified, so a caller that expects more than one name
// has to compare without regard to order.
std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

// The folder must stay declared before the file path, whose initializer calls folder.path();
// members are initialized in order of declaration. The log capture is in place before a test body
// builds its first Settings.
class SettingsTest : public ::testing::Test {
protected:
    TestSupport::TempFolder folder;
    TestSupport::LogCapture log;
    fs::path file = folder.path() / "settings.json";
};

TEST_F(SettingsTest, SavedValuesSurviveARestart) {
    {
        Settings settings(file);
        settings.setInt("isDarkTheme", 1);
        settings.setInt("defaultSceneType", 1);
        settings.setInt("lowest", INT_MIN);
        settings.setInt("highest", INT_MAX);
        settings.setInt("defaultSceneType", 0);
        ASSERT_TRUE(settings.save());
    }
    Settings reloaded(file);
    EXPECT_EQ(reloaded.getInt("isDarkTheme"), 1);
    // The fallback of 5 tells a stored 0 from a missing key; without it both would read as 0.
    EXPECT_EQ(reloaded.getInt("defaultSceneType", 5), 0);
    EXPECT_EQ(reloaded.getInt("lowest"), INT_MIN);
    EXPECT_EQ(reloaded.getInt("highest"), INT_MAX);
    EXPECT_FALSE(reloaded.hasKey("missing"));
    EXPECT_EQ(reloaded.getInt("missing", 42), 42);
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_TRUE(log.errors().empty());
    // Only the settings file is left: the temporary file was renamed into place.
    EXPECT_THAT(folderEntries(folder.path()), ::testing::ElementsAre("settings.json"));
}

TEST_F(SettingsTest, UnsavedChangesAreNotPersisted) {
    // The temporary Settings dies at the end of this statement without save(), so this also shows
    // that destruction does not write the file.
    Settings(file).setInt("isDarkTheme", 1);
    EXPECT_FALSE(Settings(file).hasKey("isDarkTheme"));
}

TEST_F(SettingsTest, MissingFileReadsAsEmptyWithoutWarningAndSaveCreatesTheFolder) {
    const fs::path nested = folder.path() / "module" / "data" / "settings.json";
    Settings settings(nested);
    EXPECT_FALSE(settings.hasKey("isDarkTheme"));
    EXPECT_EQ(settings.getInt("isDarkTheme"), 0);
    settings.setInt("isDarkTheme", 1);
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(Settings(nested).getInt("isDarkTheme"), 1);
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(SettingsTest, DeleteKeyAndDeleteAll) {
    Settings settings(file);
    settings.setInt("isDarkTheme", 1);
    settings.setInt("defaultSceneType", 1);
    settings.deleteKey("isDarkTheme");
    settings.deleteKey("neverSet");
    EXPECT_FALSE(settings.hasKey("isDarkTheme"));
    EXPECT_EQ(settings.getInt("isDarkTheme", 7), 7);
    EXPECT_TRUE(settings.hasKey("defaultSceneType"));
    ASSERT_TRUE(settings.save());

    Settings reloaded(file);
    EXPECT_FALSE(reloaded.hasKey("isDarkTheme"));
    EXPECT_EQ(reloaded.getInt("defaultSceneType"), 1);

    reloaded.deleteAll();
    EXPECT_FALSE(reloaded.hasKey("defaultSceneType"));
    ASSERT_TRUE(reloaded.save());
    // An emptied store is written as an empty JSON object. A file of no bytes would be reported as
    // damaged on the next load, as the Empty case below shows.
    EXPECT_EQ(nlohmann::json::parse(readFile(file)), nlohmann::json::object());
    EXPECT_FALSE(Settings(file).hasKey("defaultSceneType"));
}

// The content is a std::string because the Binary case starts with a NUL byte and gives its
// length, 5, explicitly; a C string would end at that first byte.
struct CorruptCase {
    const char* name;
    std::string content;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CorruptCase. Printing the name keeps the 200,000 brackets of the deepest case out of the output.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class SettingsCorruptTest : public SettingsTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(SettingsCorruptTest, ReadsAsEmptyWithOneWarningNamingTheFile) {
    writeFile(file, GetParam().content);
    Settings settings(file);
    EXPECT_FALSE(settings.hasKey("isDarkTheme"));
    EXPECT_EQ(settings.getInt("isDarkTheme", 3), 3);
    const auto warnings = log.warnings();
    // Stops the test here on a wrong count, since warnings[0] below would be out of range on an
    // empty list.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr(file.string()));

    // Saving replaces the damaged file with a sound one.
    settings.setInt("isDarkTheme", 1);
    ASSERT_TRUE(settings.save());
    // Drops the warning about the damaged file, so the last check covers the reload alone.
    log.clear();
    EXPECT_EQ(Settings(file).getInt("isDarkTheme"), 1);
    EXPECT_TRUE(log.warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsCorruptTest,
    ::testing::Values(
        CorruptCase{"TornObject", R"({"isDarkTheme": 1, "defaultScen)"},
        CorruptCase{"Empty", ""},
        CorruptCase{"Array", "[1, 2]"},
        CorruptCase{"Number", "1"},
        CorruptCase{"TrailingGarbage", R"({"isDarkTheme": 1} xx)"},
        CorruptCase{"Binary", std::string("\x00\xff\xfe{\x01", 5)},
        // Refused whole: describing such a value by printing it overflowed the stack on every start.
        CorruptCase{"NestedTooDeep", R"({"isDarkTheme": )" + std::string(100000, '[') + std::string(100000, ']') + "}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, NonIntegerValuesAreSkippedWithAWarningEach) {
    writeFile(file, R"({"isDarkTheme": 1, "defaultSceneType": -2, "text": "1", "fraction": 1.5,
                        "flag": true, "nothing": null, "list": [1], "tooBig": 4294967296,
                        "tooSmall": -2147483649})");
    Settings settings(file);
    EXPECT_EQ(settings.getInt("isDarkTheme"), 1);
    EXPECT_EQ(settings.getInt("defaultSceneType"), -2);
    // The last two lie outside a 32-bit int: -2147483649 is one below the minimum, and 4294967296
    // is 2^32, which would turn into 0 if it were cut to 32 bits. They must be skipped, not
    // wrapped or clamped.
    const std::vector<std::string> skipped{"text", "fraction", "flag", "nothing", "list", "tooBig", "tooSmall"};
    for (const auto& key : skipped) EXPECT_FALSE(settings.hasKey(key)) << key;

    const auto warnings = log.warnings();
    ASSERT_EQ(warnings.size(), skipped.size());
    for (const auto& key : skipped) {
        // The quotes belong to the match, so a short key such as text cannot be found by chance
        // inside another word of a message.
        EXPECT_THAT(warnings, ::testing::Contains(HasSubstr("\"" + key + "\""))) << key;
    }
    for (const auto& w : warnings) EXPECT_THAT(w, HasSubstr(file.string()));
}

TEST_F(SettingsTest, StrayTemporaryFileDoesNotAffectTheRealFile) {
    {
        Settings settings(file);
        settings.setInt("isDarkTheme", 1);
        ASSERT_TRUE(settings.save());
    }
    // What an interrupted save leaves behind: a partial temporary file next to the target.
    const fs::path stray = folder.path() / "settings.json.tmp.Ab12Cd";
    // The stray file holds 0 where the real one holds 1, so reading the wrong file would show at
    // once.
    writeFile(stray, R"({"isDarkTheme": 0, "default)");

    Settings settings(file);
    EXPECT_EQ(settings.getInt("isDarkTheme"), 1);
    settings.setInt("defaultSceneType", 1);
    ASSERT_TRUE(settings.save());

    Settings reloaded(file);
    EXPECT_EQ(reloaded.getInt("isDarkTheme"), 1);
    EXPECT_EQ(reloaded.getInt("defaultSceneType"), 1);
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_THAT(folderEntries(folder.path()),
                ::testing::UnorderedElementsAre("settings.json", "settings.json.tmp.Ab12Cd"));
}

TEST_F(SettingsTest, FolderInPlaceOfTheFileReadsAsEmptyAndFailsToSave) {
    // A directory on the target path can neither be read as a file nor be replaced by one, so load
    // and save both fail.
    fs::create_directories(file);
    Settings settings(file);
    EXPECT_FALSE(settings.hasKey("isDarkTheme"));
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_THAT(log.warnings()[0], HasSubstr(file.string()));

    settings.setInt("isDarkTheme", 1);
    EXPECT_FALSE(settings.save());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors()[0], HasSubstr(file.string()));
    // The failed save cleaned up after itself.
    EXPECT_THAT(folderEntries(folder.path()), ::testing::ElementsAre("settings.json"));
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(SettingsTest, SaveFailsWhenTheFolderCannotBeCreated) {
    // A regular file stands where a parent folder is needed, so the folder cannot be made.
    writeFile(folder.path() / "blocker", "not a folder");
    Settings settings(folder.path() / "blocker" / "settings.json");
    settings.setInt("isDarkTheme", 1);
    EXPECT_FALSE(settings.save());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors()[0], HasSubstr("blocker"));
    // A failed save leaves the value in memory.
    EXPECT_EQ(settings.getInt("isDarkTheme"), 1);
}

}  // namespace
