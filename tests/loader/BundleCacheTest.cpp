// Download cache: escaping of hostile names, versions stored through a temporary file, one version per
// file after removing the others, removal of all versions, clearing, and reported removal failures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/BundleCache.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// Exercises the on-disk bundle cache against a real folder under the system's temporary directory,
// checking both what the cache reports and what lies on disk. A version sits at root / escaped
// file name / version hash, so tests can reach into that layout to plant obstacles or count files.
// A write runs from beginWrite, through the caller filling the temporary file, to commitWrite or
// discardWrite; store does the job in one call. Each test builds its own cache on the fixture's
// root, which is wiped before and after.
class BundleCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time in separate folders.
        root = fs::temp_directory_path() / ("bundle-cache-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left this folder behind; removing an absent one is no
        // error.
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty
    // string, so a comparison with the expected text fails.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root;
    const Hash128 v1{1, 2};
    const Hash128 v2{3, 4};
    std::string error;
};

TEST_F(BundleCacheTest, NamesAreEscapedAndStayInsideTheFolder) {
    // Letters are lowered, only a leading dot is escaped, and other special bytes become % and two
    // hex digits, so the two-byte UTF-8 letter gives two escapes. Escaping % itself keeps a
    // literal "%25" apart from an escaped "%".
    const struct {
        const char* name;
        const char* escaped;
    } cases[] = {
        {"common.ab", "common.ab"},
        {"HDR_Model3.ab", "hdr_model3.ab"},
        {"..", "%2e."},
        {".hidden", "%2ehidden"},
        {"../../etc/passwd", "%2e.%2f..%2fetc%2fpasswd"},
        {"a\\b", "a%5cb"},
        {"/abs", "%2fabs"},
        {"100%", "100%25"},
        {"sp ace?x=1#f", "sp%20ace%3fx%3d1%23f"},
        {"\xc3\xa4.ab", "%c3%a4.ab"},
        {"", ""},
    };
    BundleCache cache(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BundleCache::escapeName(c.name), c.escaped);
        auto path = cache.pathFor(c.name, v1);
        // Where no escaped text is expected there must be no path either, and the continue keeps
        // the dereference below from running.
        if (!*c.escaped) {
            EXPECT_FALSE(path);
            continue;
        }
        ASSERT_TRUE(path);
        // Going up from the version and then from the file's folder must land on root. A separator
        // or ".." that survived escaping would change the number of steps.
        EXPECT_EQ(path->lexically_normal().parent_path().parent_path(), root.lexically_normal());
    }
}

TEST_F(BundleCacheTest, StoresVersionsAndKeepsOnePerFile) {
    BundleCache cache(root);
    EXPECT_FALSE(cache.contains("car.ab", v1));
    ASSERT_TRUE(cache.store("car.ab", v1, "one", error)) << error;
    ASSERT_TRUE(cache.store("Car.ab", v2, "two", error)) << error;
    EXPECT_TRUE(cache.contains("CAR.AB", v1)) << "names compare without regard to case";
    EXPECT_EQ(cache.versions("car.ab").size(), 2u);
    EXPECT_EQ(read(*cache.pathFor("car.ab", v2)), "two");
    ASSERT_TRUE(cache.store("car.ab", v2, "two again", error)) << error;
    EXPECT_EQ(read(*cache.pathFor("car.ab", v2)), "two again") << "a new copy replaces the old one";

    // A broken download leaves its temporary file behind; it is not a version and goes with the others.
    auto temp = cache.beginWrite("car.ab", error);
    ASSERT_TRUE(temp) << error;
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // checks that follow.
    std::ofstream(*temp) << "half";
    EXPECT_EQ(cache.versions("car.ab").size(), 2u);

    ASSERT_TRUE(cache.removeOtherVersions("car.ab", v2, error)) << error;
    EXPECT_EQ(cache.versions("car.ab"), std::vector<Hash128>{v2});
    EXPECT_FALSE(fs::exists(*temp));
    // Counts raw folder entries, because versions() leaves temporary files out and would not
    // reveal one.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "car.ab"), fs::directory_iterator()), 1);
}

TEST_F(BundleCacheTest, CommitRenamesIntoPlaceAndDiscardLeavesNothing) {
    BundleCache cache(root);
    auto temp = cache.beginWrite("x.ab", error);
    ASSERT_TRUE(temp) << error;
    std::ofstream(*temp) << "data";
    EXPECT_FALSE(cache.contains("x.ab", v1)) << "nothing is served before the commit";
    ASSERT_TRUE(cache.commitWrite(*temp, "x.ab", v1, error)) << error;
    EXPECT_TRUE(cache.contains("x.ab", v1));
    EXPECT_FALSE(fs::exists(*temp));

    auto other = cache.beginWrite("x.ab", error);
    ASSERT_TRUE(other);
    EXPECT_NE(*other, *temp) << "every write gets its own temporary file";
    std::ofstream(*other) << "partial";
    cache.discardWrite(*other);
    EXPECT_FALSE(fs::exists(*other));
    // The source was never created, so the move itself fails and must be reported through error.
    EXPECT_FALSE(cache.commitWrite(root / "x.ab" / "missing", "x.ab", v2, error));
    EXPECT_NE(error.find("cannot move"), std::string::npos) << error;
}

TEST_F(BundleCacheTest, RemovesAllVersionsAndClears) {
    BundleCache cache(root);
    ASSERT_TRUE(cache.store("a.ab", v1, "1", error) && cache.store("a.ab", v2, "2", error) && cache.store("b.ab", v1, "b", error));
    ASSERT_TRUE(cache.removeAllVersions("A.ab", error)) << error;
    EXPECT_TRUE(cache.versions("a.ab").empty());
    EXPECT_FALSE(fs::exists(root / "a.ab")) << "an emptied file folder goes too";
    EXPECT_TRUE(cache.contains("b.ab", v1));
    EXPECT_TRUE(cache.removeAllVersions("never-stored.ab", error)) << "absent counts as removed";
    ASSERT_TRUE(cache.removeVersion("b.ab", v1, error)) << error;
    EXPECT_FALSE(cache.contains("b.ab", v1));
    ASSERT_TRUE(cache.store("c.ab", v1, "c", error));
    ASSERT_TRUE(cache.clear(error)) << error;
    // is_empty fails on a missing path, so root itself has to survive the clear.
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_TRUE(BundleCache(root / "absent").clear(error));
}

TEST_F(BundleCacheTest, WhateverStandsWhereAVersionBelongsIsRemoved) {
    BundleCache cache(root);
    ASSERT_TRUE(cache.store("a.ab", v1, "1", error));
    // A folder where another version would be, and a file where a file's folder would be.
    fs::create_directories(root / "a.ab" / v2.toHex() / "inside");
    std::ofstream(root / "b.ab") << "not a folder";
    EXPECT_TRUE(cache.removeOtherVersions("a.ab", v1, error)) << error;
    EXPECT_FALSE(fs::exists(root / "a.ab" / v2.toHex()));
    EXPECT_TRUE(cache.contains("a.ab", v1));
    EXPECT_TRUE(cache.removeAllVersions("b.ab", error)) << error;
    EXPECT_FALSE(fs::exists(root / "b.ab"));
    // A folder in the place of the version being committed gives way to it.
    fs::create_directories(root / "c.ab" / v1.toHex() / "inside");
    // A file cannot be renamed over a folder, so the store succeeds only if the folder and its
    // content are removed first.
    EXPECT_TRUE(cache.store("c.ab", v1, "c", error)) << error;
    EXPECT_TRUE(cache.contains("c.ab", v1));
}

}  // namespace
