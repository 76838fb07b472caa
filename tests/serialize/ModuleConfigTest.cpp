// The content folder is found without flags in the build tree and in an installed tree.

#include <cstdlib>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TempFolder.h"
#include "platform/core/ModuleConfig.h"

namespace {

namespace fs = std::filesystem;
using Platform::ModuleConfig;

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    // Copies the old value into a string before anything changes, because a later setenv or
    // unsetenv may invalidate the pointer from getenv. A null value removes the variable, which is
    // not the same as setting it to an empty string. The name is kept as a pointer and has to
    // outlive the object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A variable that was unset before is removed again, while one that held an empty string gets
    // the empty string back; the optional keeps the two apart.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly over a value set in between.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct LookupCase {
    const char* name;
    // Folders to create under the scratch root: any of "env", "build/bin/content", "share/showroom/content", "source".
    std::vector<std::string> present;
    // When true, the search names the env folder whether or not it was created, so leaving "env"
    // out of present gives a variable that points nowhere.
    bool setEnvironment;
    // The folder expected, relative to the scratch root; empty: none found.
    std::string expected;
    std::size_t warnings;
    std::size_t errors;
};

// GoogleTest finds this function by argument-dependent lookup and shows the case name in place of
// the struct's raw bytes.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class ContentLookupTest : public ::testing::TestWithParam<LookupCase> {
protected:
    TestSupport::LogCapture log;
    TestSupport::TempFolder root;
};

TEST_P(ContentLookupTest, FindsTheFirstExistingFolder) {
    const LookupCase& c = GetParam();
    for (const auto& folder : c.present) fs::create_directories(root.path() / folder);
    ModuleConfig::ContentSearch search;
    if (c.setEnvironment) search.environment = root.path() / "env";
    // An installed tree: <prefix>/bin/showroom-run and <prefix>/share/showroom/content. A build tree has
    // content/ next to the executable only when it was copied there.
    fs::create_directories(root.path() / "build" / "bin");
    // The std::string makes == compare text; two const char pointers would compare addresses. Only
    // the path of the executable matters, and no file is created for it.
    search.executable = c.name == std::string("InstalledTree") || c.name == std::string("NothingFound")
                            ? root.path() / "bin" / "showroom-run"
                            : root.path() / "build" / "bin" / "showroom-run";
    // Given in each case, even where the folder was not created. NothingFound relies on a missing
    // folder being passed over.
    search.compiledIn = root.path() / "source";

    const fs::path found = ModuleConfig::findContentFolder(search);
    if (c.expected.empty()) {
        EXPECT_TRUE(found.empty()) << found;
    } else {
        // Paths compare by their spelling, so the lookup has to return a normalised one, without a
        // "bin/.." left in it for the installed tree.
        EXPECT_EQ(found, (root.path() / c.expected).lexically_normal());
    }
    // A missing environment folder costs one warning, and finding no folder at all adds one error,
    // so NothingFound expects one of each.
    EXPECT_EQ(log.warnings().size(), c.warnings);
    EXPECT_EQ(log.errors().size(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentLookupTest,
    ::testing::Values(LookupCase{"EnvironmentFirst", {"env", "build/bin/content", "source"}, true, "env", 0, 0},
                      LookupCase{"MissingEnvironmentFolderIsSkipped", {"build/bin/content", "source"}, true, "build/bin/content", 1, 0},
                      LookupCase{"NextToTheExecutable", {"build/bin/content", "source"}, false, "build/bin/content", 0, 0},
                      LookupCase{"InstalledTree", {"share/showroom/content", "source"}, false, "share/showroom/content", 0, 0},
                      LookupCase{"CompiledInSourceFolder", {"source"}, false, "source", 0, 0},
                      LookupCase{"NothingFound", {}, true, "", 1, 1}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(ModuleConfigTest, TheBuildTreeFindsTheSourceContentWithoutFlags) {
    const fs::path source = SHOWROOM_SOURCE_CONTENT_DIR;
    if (!fs::is_directory(source)) GTEST_SKIP() << source << " does not exist in this checkout";
    TestSupport::LogCapture log;
    // A value from the caller's shell would win over the lookup, so the variable is removed for
    // this test.
    ScopedEnv unset("SHOWROOM_CONTENT_DIR", nullptr);
    const fs::path found = ModuleConfig::findContentFolder();
    ASSERT_FALSE(found.empty());
    // Compares the folders on disk, so a different spelling or a symbolic link still counts as the
    // same place.
    EXPECT_TRUE(fs::equivalent(found, source));
    EXPECT_TRUE(log.errors().empty());
}

TEST(ModuleConfigTest, TheEnvironmentOverridesTheLookup) {
    TestSupport::TempFolder folder;
    ScopedEnv set("SHOWROOM_CONTENT_DIR", folder.path().c_str());
    EXPECT_EQ(ModuleConfig::findContentFolder(), folder.path());
}

TEST(ModuleConfigTest, DesktopDefaultsFollowTheUsersFolders) {
    TestSupport::LogCapture log;
    {
        ScopedEnv data("XDG_DATA_HOME", "/srv/data");
        ScopedEnv cache("XDG_CACHE_HOME", "/srv/cache");
        const ModuleConfig config = ModuleConfig::desktopDefaults();
        EXPECT_EQ(config.dataFolder, fs::path("/srv/data/showroom"));
        EXPECT_EQ(config.cacheFolder, fs::path("/srv/cache/showroom"));
        EXPECT_FALSE(config.contentFolder.empty());
    }
    // The end of the block has put the caller's values back, so both variables have to be removed
    // here before the folders can follow from HOME.
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv cache("XDG_CACHE_HOME", nullptr);
    ScopedEnv home("HOME", "/home/tester");
    const ModuleConfig config = ModuleConfig::desktopDefaults();
    EXPECT_EQ(config.dataFolder, fs::path("/home/tester/.local/share/showroom"));
    EXPECT_EQ(config.cacheFolder, fs::path("/home/tester/.cache/showroom"));
}

}  // namespace
