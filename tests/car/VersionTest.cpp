// Version records, the lighting set and its versioned form and the car's controller preset, loaded from
// the fixture content where they are authored there.

#include "showroom/controller/VersionAsset.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "CarContent.h"
#include "showroom/controller/HdrAsset.h"
#include "showroom/controller/LightingAsset.h"
#include "showroom/controller/PresetCarController.h"

namespace {

using Controller::VersionAsset;

// Checks how four version numbers become a name and a 128-bit hash, and how versions and settings
// arrive from authored content. The hash tests fill records by hand and compare exact words, then
// change one number at a time. The content tests load assets through a fresh CarContent each,
// including a lighting set and a car preset that refer to a version record. Empty assets pin the
// defaults, so a setting left out of a file keeps a known value.
struct VersionCase {
    std::string name;
    std::uint32_t year, month, day, version;
    std::string text;
    // Low holds the year in its lower 32 bits and the month above it; high holds the day and the
    // version in the same way.
    std::uint64_t low, high;
};

class Versions : public testing::TestWithParam<VersionCase> {};

TEST_P(Versions, NameAndHashComeFromTheFourNumbers) {
    const auto& c = GetParam();
    VersionAsset v;
    v.year = c.year;
    v.month = c.month;
    v.day = c.day;
    v.version = c.version;
    EXPECT_EQ(v.getVersionName(), c.text);
    EXPECT_EQ(v.toString(), c.text);
    EXPECT_EQ(v.getVersionHash().low, c.low);
    EXPECT_EQ(v.getVersionHash().high, c.high);
    // 128 bits make 32 hex digits, and the all-zero case shows that leading zeros are kept.
    EXPECT_EQ(v.getVersionHash().toHex().size(), 32u);
}

// TypicalBuild gives low 2024 + 3 x 2^32 = 12884903912 and high 7 + 2 x 2^32 = 8589934599.
// LargestWords fills 32 bits with the year and with the version, so a sum that spilled into the
// neighbouring number or a shift done in 32 bits would show. The ull suffixes keep the shifts here
// in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Versions,
    testing::Values(VersionCase{"AllZero", 0, 0, 0, 0, "0-0-0-0", 0, 0},
                    VersionCase{"TypicalBuild", 2024, 3, 7, 2, "2024-3-7-2", 2024ull + (3ull << 32), 7ull + (2ull << 32)},
                    VersionCase{"LargestWords", 4294967295u, 12, 31, 4294967295u, "4294967295-12-31-4294967295",
                                0xffffffffull | (12ull << 32), 31ull | (0xffffffffull << 32)}),
    [](const auto& info) { return info.param.name; });

struct DifferenceCase {
    std::string name;
    // A pointer to member lets one test body raise whichever number the case names.
    std::uint32_t VersionAsset::*field;
};

class VersionDifferences : public testing::TestWithParam<DifferenceCase> {};

// The hashes are compared as equal first, so the later difference can come only from the one
// number that was raised.
TEST_P(VersionDifferences, AnyNumberChangesTheHash) {
    VersionAsset a;
    a.year = 2024;
    a.month = 3;
    a.day = 7;
    a.version = 2;
    VersionAsset b;
    b.year = a.year;
    b.month = a.month;
    b.day = a.day;
    b.version = a.version;
    EXPECT_EQ(a.getVersionHash(), b.getVersionHash());
    // The member access on the parameter binds first, so this adds 1 to the chosen field of b. For
    // the month that adds 2^32 to the low word.
    b.*GetParam().field += 1;
    EXPECT_NE(a.getVersionHash(), b.getVersionHash());
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionDifferences,
                         testing::Values(DifferenceCase{"Year", &VersionAsset::year}, DifferenceCase{"Month", &VersionAsset::month},
                                         DifferenceCase{"Day", &VersionAsset::day}, DifferenceCase{"Version", &VersionAsset::version}),
                         [](const auto& info) { return info.param.name; });

// The numbers match the TypicalBuild case, which ties the authored record to the name format
// checked there.
TEST(VersionContent, CarVersionLoadsFromItsFile) {
    CarTest::CarContent content;
    auto v = content.load<VersionAsset>("cars/test_car_version.json");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->getVersionName(), "2024-3-7-2");
}

// The set has no numbers of its own to answer with; name and hash come from the record it refers
// to. The settings checked after them differ from the lighting defaults, 1.5 against 1 for
// intensity and 6 against 4 for the mipmap level, so a field that failed to load would be noticed.
TEST(VersionContent, LightingSetAnswersTheVersionOfItsRecord) {
    CarTest::CarContent content;
    auto hdr = content.load<Controller::HdrAsset>("cars/test_lighting.json");
    ASSERT_TRUE(hdr);
    EXPECT_EQ(hdr->getVersionName(), "2025-12-1-9");
    EXPECT_EQ(hdr->getVersionHash(), (Platform::Hash128{2025ull | (12ull << 32), 1ull | (9ull << 32)}));
    // Callers that know only the interface must get the same answer as those holding the asset.
    const Controller::IVersion& asInterface = *hdr;
    EXPECT_EQ(asInterface.getVersionName(), "2025-12-1-9");
    EXPECT_TRUE(hdr->isLinear);
    EXPECT_FLOAT_EQ(hdr->intensity, 1.5f);
    EXPECT_EQ(hdr->mipmapLevel, 6);
    // The size is asserted because the next line indexes the second element.
    ASSERT_EQ(hdr->SH.size(), 2u);
    EXPECT_EQ(hdr->SH[1], glm::vec4(0.1f, 0.2f, 0.3f, 0));
    EXPECT_EQ(hdr->bentPoints, glm::vec4(0, 1, 0, 0));
    EXPECT_EQ(hdr->bentFactor, glm::vec4(0.5f));
}

// A missing record is a valid state: both calls must return empty values without reading through
// it.
TEST(VersionContent, LightingSetWithoutRecordAnswersNothing) {
    Controller::HdrAsset hdr;
    EXPECT_EQ(hdr.getVersionName(), "");
    EXPECT_EQ(hdr.getVersionHash(), Platform::Hash128{});
}

// Authored without fields, a lighting set reads every setting at its default.
TEST(VersionContent, AnEmptyAuthoredLightingAssetHasItsDefaults) {
    // The file has to load even though it sets nothing; a null result would end the test before
    // the defaults are read.
    CarTest::CarContent content;
    auto loaded = content.load<Controller::LightingAsset>("empty/lighting_asset.json");
    ASSERT_TRUE(loaded);
    const Controller::LightingAsset& lighting = *loaded;
    EXPECT_EQ(lighting.texture, nullptr);
    EXPECT_FALSE(lighting.isLinear);
    EXPECT_EQ(lighting.intensity, 1.0f);
    EXPECT_EQ(lighting.mipmapLevel, 4);
    EXPECT_TRUE(lighting.SH.empty());
}

// The null and size assertions guard the dereferences and indexing that follow. Comparing the
// material by address shows that the preset refers to the content's own material and not to a
// copy.
TEST(PresetCarControllerContent, LoadsItsVersionLightsChargerAndSentryScale) {
    CarTest::CarContent content;
    auto preset = content.load<Controller::PresetCarController>("cars/test_car_controller.json");
    ASSERT_TRUE(preset);
    ASSERT_TRUE(preset->versionAsset);
    EXPECT_EQ(preset->versionAsset->getVersionName(), "2024-3-7-2");
    ASSERT_EQ(preset->lightFlashes.size(), 2u);
    ASSERT_EQ(preset->lights.size(), 2u);
    EXPECT_EQ(preset->lights[0].mat.get(), &content.mat("HeadLight"));
    EXPECT_EQ(preset->lights[0].colorOn, Platform::Color(4, 4, 3.6f, 1));
    EXPECT_EQ(preset->posCharger, glm::vec3(0.9f, 0.6f, -1.5f));
    EXPECT_FLOAT_EQ(preset->scaleSentryMode, 1.2f);
    // setup() has to come before the light types are read, as it prepares the preset's flashes and
    // lights from their materials.
    preset->setup();
    EXPECT_EQ(preset->lightFlashes[1].lightType(), Controller::CarLightType::Gradient);
    EXPECT_EQ(preset->lights[1].lightType(), Controller::CarLightType::BaseColor);
}

// Without authored values the preset has no version record, a charger position at the origin and a
// scale of 1, which leaves sizes unchanged.
TEST(PresetCarControllerContent, AnEmptyAuthoredPresetHasItsDefaults) {
    CarTest::CarContent content;
    auto loaded = content.load<Controller::PresetCarController>("empty/preset_car_controller.json");
    ASSERT_TRUE(loaded);
    const Controller::PresetCarController& preset = *loaded;
    EXPECT_EQ(preset.versionAsset, nullptr);
    EXPECT_EQ(preset.posCharger, glm::vec3(0.0f));
    EXPECT_EQ(preset.scaleSentryMode, 1.0f);
}

}  // namespace
