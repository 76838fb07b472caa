// The effect modules on the recording device: which phase each takes part in and what it draws, the
// parameters and keywords they hand to the uber pass, the bloom and blur pyramids (level counts, sizes,
// clip steps, sample spreads), the clip margins of the writers, and the grading table baked only when
// its settings change.

#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "FxRecording.h"
#include "showroom/fx/ColorGradingFunc.h"
#include "showroom/fx/Func.h"
#include "showroom/fx/ModuleAlphaOutput.h"
#include "showroom/fx/ModuleBloom.h"
#include "showroom/fx/ModuleBlur.h"
#include "showroom/fx/ModuleChromaticAberrationAfterUber.h"
#include "showroom/fx/ModuleChromaticAberrationUber.h"
#include "showroom/fx/ModuleColorAdjust.h"
#include "showroom/fx/ModuleColorGradingACESCurve.h"
#include "showroom/fx/ModuleColorGradingCustom.h"
#include "showroom/fx/ModuleColorGradingHDR.h"
#include "showroom/fx/ModuleFG.h"
#include "showroom/fx/ModuleFXAA.h"
#include "showroom/fx/ModuleReplaceBG.h"
#include "showroom/fx/ModuleSharpen.h"
#include "showroom/fx/ModuleVignette.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture2D.h"
#include "showroom/xrp/RenderProxy.h"
#include "showroom/xrp/RenderProxyMgr.h"

namespace FxTest {
namespace {

// ASSERT_TRUE returns from this helper alone, so a missing value records a failure and the calling
// test goes on. It also guards the dereference in the loop below. The tolerance is absolute and
// applies to each component, so callers comparing large values have to pass a wider one.
void expectVec(const std::optional<glm::vec4>& got, const glm::vec4& want, const std::string& what, float tolerance = 1e-5f) {
    ASSERT_TRUE(got) << what << " not set";
    for (int i = 0; i < 4; ++i) EXPECT_NEAR((*got)[i], want[i], tolerance) << what << " component " << i;
}

// --- phases: what each module draws alone in a stack ------------------------------------------------

struct PhaseCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters and digits.
    const char* name;
    // Takes the base fixture because ModulePhases is declared further down; the lambdas in the
    // table cast back to it.
    std::function<void(FxRecording&)> build;
    Names drawn;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name with a
// failure; without it the struct would be dumped as raw bytes.
void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

// Joins the recording fixture to a table of cases. The table's lambdas are not members, so they
// can't reach the protected `add` and go through the public forwarder below.
class ModulePhases : public FxRecording, public ::testing::WithParamInterface<PhaseCase> {
public:
    // Public way in to the protected `add`. An empty `shaderFile` leaves the module without a
    // material of its own, which suits modules that only set parameters on the uber material.
    template <class T>
    std::shared_ptr<T> addModule(const std::string& shaderFile = "") {
        return add<T>(shaderFile);
    }
};

// Expected draws are "material>target" in recording order. Where no writer follows, the uber pass
// goes straight to the screen; with one writer it goes to "_UberTex" and the writer draws from
// there to the screen. The static_cast in each lambda is valid because the test body passes
// itself, a ModulePhases, to `build`.
const PhaseCase phaseCases[] = {
    {"GradingBakesItsTableBeforeTheUberPass", [](FxRecording& f) { static_cast<ModulePhases&>(f).addModule<FX::ModuleColorGradingHDR>("FXLutBake.shader"); },
     {"FXLutBake>Lut2D", "Uber>" + screen}},
    {"ToneCurveOnlySetsParameters", [](FxRecording& f) { static_cast<ModulePhases&>(f).addModule<FX::ModuleColorGradingACESCurve>(); },
     {"Uber>" + screen}},
    {"CustomTableOnlySetsParameters", [](FxRecording& f) { static_cast<ModulePhases&>(f).addModule<FX::ModuleColorGradingCustom>(); },
     {"Uber>" + screen}},
    {"ColorAdjustIsAWriter", [](FxRecording& f) { static_cast<ModulePhases&>(f).addModule<FX::ModuleColorAdjust>("FXColorAdjust.shader"); },
     {"Uber>_UberTex", "FXColorAdjust>" + screen}},
    {"BloomBuildsItsPyramidBeforeTheUberPass", [](FxRecording& f) { static_cast<ModulePhases&>(f).addModule<FX::ModuleBloom>("FXBloom.shader"); },
     {"FXBloom>prefiltered", "FXBloom>LevelSrc0", "FXBloom>LevelSrc1", "FXBloom>LevelDst0", "Uber>" + screen}},
    {"BlurWithoutRegionsIsNoWriter", [](FxRecording& f) { static_cast<ModulePhases&>(f).addModule<FX::ModuleBlur>("FXBlur.shader"); },
     {"Uber>" + screen}},
    {"FXAAIsAWriter", [](FxRecording& f) { static_cast<ModulePhases&>(f).addModule<FX::ModuleFXAA>("FXAA.shader"); },
     {"Uber>_UberTex", "FXAA>" + screen}},
    {"SharpenIsAWriter", [](FxRecording& f) { static_cast<ModulePhases&>(f).addModule<FX::ModuleSharpen>("FXSharpen.shader"); },
     {"Uber>_UberTex", "FXSharpen>" + screen}},
    {"ChromaticAberrationInTheUberPass", [](FxRecording& f) { static_cast<ModulePhases&>(f).addModule<FX::ModuleChromaticAberrationUber>(); },
     {"Uber>" + screen}},
    {"ChromaticAberrationAfterTheUberPass",
     [](FxRecording& f) { static_cast<ModulePhases&>(f).addModule<FX::ModuleChromaticAberrationAfterUber>("FXChromaticAberration.shader"); },
     {"Uber>_UberTex", "FXChromaticAberration>" + screen}},
    {"VignetteForegroundBackgroundAndAlphaOnlySetParameters",
     [](FxRecording& f) {
         // These four share one case because none may add a draw: whichever of them did would
         // lengthen the list beyond the single uber draw.
         auto& p = static_cast<ModulePhases&>(f);
         p.addModule<FX::ModuleVignette>();
         p.addModule<FX::ModuleFG>();
         p.addModule<FX::ModuleReplaceBG>();
         p.addModule<FX::ModuleAlphaOutput>();
     },
     {"Uber>" + screen}},
};

// Compares the whole list, so an extra draw, a missing one or a changed order fails as much as a
// wrong target does. The frame has the default 320x180 size, at which the bloom case expects the
// two-level minimum of its pyramid.
TEST_P(ModulePhases, DrawsOnlyInItsPhase) {
    GetParam().build(*this);
    renderStack();
    EXPECT_EQ(drawList(), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModulePhases, ::testing::ValuesIn(phaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- parameters handed to the uber pass --------------------------------------------------------------

TEST_F(FxRecording, UberParametersOfTheParameterModules) {
    // Puts the parameter modules in one stack, so the test also shows that they don't overwrite
    // each other's values on the shared uber material. Fields not set here are expected at their
    // defaults.
    auto grading = add<FX::ModuleColorGradingHDR>("FXLutBake.shader");
    // Exposure is given in stops and handed over as a factor: 2^1 = 2, the value expected below.
    grading->postExposure = 1.0f;
    auto curve = add<FX::ModuleColorGradingACESCurve>();
    auto vignette = add<FX::ModuleVignette>();
    vignette->color = Platform::Color(0.1f, 0.2f, 0.3f, 0.4f);
    vignette->exponent = 3.0f;
    auto fg = add<FX::ModuleFG>();
    auto bg = add<FX::ModuleReplaceBG>();
    bg->color = Platform::Color(0.0f, 1.0f, 0.0f, 1.0f);
    auto chromatic = add<FX::ModuleChromaticAberrationUber>();
    chromatic->intensity = 0.02f;
    auto bloom = add<FX::ModuleBloom>("FXBloom.shader");
    bloom->useChromaticAberraction = true;
    renderStack();
    // Refers into the device's records, so read it before they are cleared or another frame is
    // rendered.
    const auto& uber = uberDraw();
    // The baked table is a strip of 32 slices of 32x32 texels, 1024x32 in all. The uber pass gets
    // 1/width, 1/height and height - 1, here 1/1024, 1/32 and 31.
    expectVec(uber.vectorValue("_Lut2D_Params"), {1.0f / 1024.0f, 1.0f / 32.0f, 31.0f, 0.0f}, "_Lut2D_Params");
    EXPECT_NEAR(*uber.floatValue("_PostExposure"), 2.0f, 1e-5f);
    expectVec(uber.vectorValue("curveParams"), {2.51f, 0.03f, 2.43f, 0.59f}, "curveParams");
    EXPECT_NEAR(*uber.floatValue("curveBase"), 0.14f, 1e-6f);
    expectVec(uber.vectorValue("_Vignette_Color"), {0.1f, 0.2f, 0.3f, 0.4f}, "_Vignette_Color");
    EXPECT_FLOAT_EQ(*uber.floatValue("_Vignette_Exponent"), 3.0f);
    // The foreground module is added without touching a field, so this colour and the exponent
    // after it pin its defaults.
    expectVec(uber.vectorValue("_FG_Color"), {0.0f, 0.0f, 0.0f, 0.5f}, "_FG_Color");
    EXPECT_FLOAT_EQ(*uber.floatValue("_FG_Exponent"), 1.0f);
    expectVec(uber.vectorValue("bgColorOverride"), {0.0f, 1.0f, 0.0f, 1.0f}, "bgColorOverride");
    EXPECT_FLOAT_EQ(*uber.floatValue("_ChromaticAberration_Amount"), 0.02f);
    expectVec(uber.vectorValue("_ChromaticAberration_filterA"), {0.0f, 0.0f, 1.0f, 1.0f}, "filterA");
    EXPECT_TRUE(uber.hasKeyword("CHROMATIC_ABERRATION_LOW"));
    EXPECT_NEAR(*uber.floatValue("_BloomIntensity"), 0.8f, 1e-6f);
    EXPECT_TRUE(uber.hasKeyword("BLOOM_CHROMATIC_ABERRATION")) << "a chromatic module is listed and the bloom asks for it";
    EXPECT_FALSE(uber.hasKeyword("USE_RGBM"));
    EXPECT_EQ(uber.textures.at("_Lut2D"), "Lut2D") << "the baked table is the global the uber pass reads";
    // The up-sampling chain ends in "LevelDst0", the largest level, and that is the texture the
    // uber pass adds.
    EXPECT_EQ(uber.textures.at("_BloomTex"), "LevelDst0");
}

// Renders two frames with the same bloom settings; the one difference is a chromatic module in the
// list, so the keyword's change can have no other cause.
TEST_F(FxRecording, BloomChromaticKeywordNeedsAChromaticModuleEvenADisabledOne) {
    auto bloom = add<FX::ModuleBloom>("FXBloom.shader");
    bloom->useChromaticAberraction = true;
    renderStack();
    EXPECT_FALSE(uberDraw().hasKeyword("BLOOM_CHROMATIC_ABERRATION"));
    // Added disabled on purpose: the keyword depends on the module being listed, not on its taking
    // part in the frame.
    add<FX::ModuleChromaticAberrationAfterUber>("FXChromaticAberration.shader")->enable = false;
    // Makes the stack set itself up again, so that the module added after the first frame is taken
    // into account.
    fx->reset();
    // Drops the first frame's draws; `uberDraw` expects exactly one uber draw in the records and
    // would otherwise look at the old one.
    device.clearRecords();
    renderStack();
    EXPECT_TRUE(uberDraw().hasKeyword("BLOOM_CHROMATIC_ABERRATION"));
}

// Both modules write "_Lut2D_Params" on the uber material, so the one later in the list decides.
// The custom strip is 256x16, which gives 1/256, 1/16 and 16 - 1 = 15 in place of the baked
// table's 1/1024, 1/32 and 31.
TEST_F(FxRecording, CustomTableWinsOverTheBakedOneWhenListedLater) {
    add<FX::ModuleColorGradingHDR>("FXLutBake.shader");
    auto custom = add<FX::ModuleColorGradingCustom>();
    custom->lut = std::make_shared<Platform::Texture2D>(256, 16);
    custom->lut->setName("Warm");
    renderStack();
    const auto& uber = uberDraw();
    expectVec(uber.vectorValue("_Lut2D_Params"), {1.0f / 256.0f, 1.0f / 16.0f, 15.0f, 0.0f}, "_Lut2D_Params");
    EXPECT_EQ(uber.textures.at("_Lut2D"), "Warm") << "the material's texture over the global table";
}

// The module is listed but its `lut` is left unset; zeros in the parameters mean it handed nothing
// over and the shader's own default stayed.
TEST_F(FxRecording, CustomTableWithoutATextureSetsNothing) {
    add<FX::ModuleColorGradingCustom>();
    renderStack();
    expectVec(uberDraw().vectorValue("_Lut2D_Params"), {0.0f, 0.0f, 0.0f, 0.0f}, "the shader's default: no table");
}

// The amount has to reach both the uber material and the module's own, but the keyword belongs on
// the own material alone: with it on the uber material too, the effect would be switched on in
// both passes.
TEST_F(FxRecording, AfterUberChromaticAberrationWritesBothMaterialsWithoutTheUberKeyword) {
    auto chromatic = add<FX::ModuleChromaticAberrationAfterUber>("FXChromaticAberration.shader");
    chromatic->intensity = 0.03f;
    renderStack();
    EXPECT_FLOAT_EQ(*uberDraw().floatValue("_ChromaticAberration_Amount"), 0.03f);
    EXPECT_FALSE(uberDraw().hasKeyword("CHROMATIC_ABERRATION_LOW"));
    const auto own = drawsOf("FXChromaticAberration");
    ASSERT_EQ(own.size(), 1u);
    EXPECT_FLOAT_EQ(*own[0]->floatValue("_ChromaticAberration_Amount"), 0.03f);
    EXPECT_TRUE(own[0]->hasKeyword("CHROMATIC_ABERRATION_LOW"));
}

TEST_F(FxRecording, SharpeningIsContrastAdaptiveByDefaultAndFXAAHasItsFrameSizes) {
    add<FX::ModuleFXAA>("FXAA.shader");
    add<FX::ModuleSharpen>("FXSharpen.shader");
    renderStack();
    const auto sharpen = drawsOf("FXSharpen");
    ASSERT_EQ(sharpen.size(), 1u);
    EXPECT_TRUE(sharpen[0]->hasKeyword("CAS_ENABLE"));
    EXPECT_FLOAT_EQ(*sharpen[0]->floatValue("sharpness"), 1.0f);
    const auto fxaa = drawsOf("FXAA");
    ASSERT_EQ(fxaa.size(), 1u);
    EXPECT_TRUE(fxaa[0]->hasKeyword("FAST_MODE"));
    EXPECT_TRUE(fxaa[0]->hasKeyword("KEEP_ALPHA"));
    // One pixel of the 320x180 frame in texture coordinates: 1/320 = 0.003125 across and 1/180
    // down.
    expectVec(fxaa[0]->vectorValue("_rcpFrame"), {1.0f / 320.0f, 1.0f / 180.0f, 0.0f, 0.0f}, "_rcpFrame");
    // The same pixel size in two scales: two pixels in x and y, half a pixel in z and w.
    expectVec(fxaa[0]->vectorValue("_rcpFrameOpt"), {2.0f / 320.0f, 2.0f / 180.0f, 0.5f / 320.0f, 0.5f / 180.0f}, "_rcpFrameOpt");
}

// FXAA with skipWithMSAA draws only over a scene without multisampling; left out, it is no writer, and the
// stack's other writers still draw (the one-writer path calls every enabled module).
TEST_F(FxRecording, FXAALeavesMultisampledScenesToTheirSamplesWhenAskedTo) {
    // One stack set-up with the sample count of the scene it is drawn over; `sharpen` adds a
    // second writer after FXAA.
    struct Case {
        bool skipWithMSAA;
        int samples;
        bool sharpen;
        Names drawn;
    };
    // Row three leaves no writer, so the uber pass draws straight to the screen. In row four FXAA
    // stands aside and sharpening is the sole writer, reading "_UberTex" without a "_TempTex"
    // step. Row five has one sample, so both writers draw and FXAA goes through "_TempTex".
    const Case cases[] = {
        {false, 4, false, {"Uber>_UberTex", "FXAA>" + screen}},
        {true, 1, false, {"Uber>_UberTex", "FXAA>" + screen}},
        {true, 4, false, {"Uber>" + screen}},
        {true, 2, true, {"Uber>_UberTex", "FXSharpen>" + screen}},
        {true, 1, true, {"Uber>_UberTex", "FXAA>_TempTex", "FXSharpen>" + screen}},
    };
    for (const auto& c : cases) {
        // The cases share one fixture, so the modules, the stack's set-up and the device's records
        // of the previous case all have to go before the next is built.
        fx->modules.clear();
        fx->reset();
        device.clearRecords();
        add<FX::ModuleFXAA>("FXAA.shader")->skipWithMSAA = c.skipWithMSAA;
        if (c.sharpen) add<FX::ModuleSharpen>("FXSharpen.shader");
        renderStack({320, 180}, c.samples);
        EXPECT_EQ(drawList(), c.drawn) << "skipWithMSAA " << c.skipWithMSAA << ", " << c.samples << " samples, sharpen " << c.sharpen;
    }
}

// Renders the same stack with and without the module. Draws are compared in full, uniforms by
// their number, so a parameter added by the module would show.
TEST_F(FxRecording, AlphaOutputChangesNothing) {
    add<FX::ModuleVignette>();
    renderStack();
    // Copied by value, because the records it comes from are cleared before the second frame.
    const auto without = uberDraw().uniforms;
    fx->modules.push_back(std::make_shared<FX::ModuleAlphaOutput>());
    fx->reset();
    device.clearRecords();
    renderStack();
    EXPECT_EQ(drawList(), (Names{"Uber>" + screen}));
    EXPECT_EQ(uberDraw().uniforms.size(), without.size());
}

// --- bloom pyramid -----------------------------------------------------------------------------------

struct BloomLevelCase {
    // Full frame size; low quality works on half of it, which the test applies before asking for
    // the levels.
    glm::ivec2 size;
    bool highQuality;
    float radius;
    // Expected number of levels, after clamping to the range 2 to 8.
    int levels;
    // Expected spread: 0.5 plus the fractional part of r, where r = radius + log2(shorter side) -
    // 8. The fraction comes from r before the level count is clamped.
    float sampleScale;
};

// For 1920x1080 in high quality, r = 2.5 + 10.08 - 8 = 4.58, giving 4 levels and a spread of 0.5 +
// 0.58 = 1.08. The 8192 square with radius 6 gives r = 11, cut to 8 levels, while the spread stays
// 0.5 because 11 has no fraction.
TEST(BloomLevels, FollowTheRadiusAndTheShorterSide) {
    const BloomLevelCase cases[] = {
        {{1920, 1080}, true, 2.5f, 4, 0.5f + 2.5f + std::log2(1080.0f) - 8.0f - 4.0f},
        {{320, 240}, false, 2.5f, 2, 0.5f + 2.5f + std::log2(120.0f) - 8.0f - 1.0f},  // r = 1.41, clamped up
        {{1280, 720}, false, 2.5f, 2, 0.5f + 2.5f + std::log2(360.0f) - 8.0f - 2.0f},
        {{8192, 8192}, true, 6.0f, 8, 0.5f + 11.0f - 11.0f},                          // r = 11, clamped down
        {{0, 0}, true, 2.5f, 2, 0.0f},                                                // log2(0): the fewest
    };
    for (const auto& c : cases) {
        // `levelsFor` takes the size the pyramid works at; the integer halving turns 320x240 into
        // 160x120 for low quality.
        const glm::ivec2 work = c.highQuality ? c.size : c.size / 2;
        const auto got = FX::ModuleBloom::levelsFor(c.radius, work.x, work.y);
        EXPECT_EQ(got.count, c.levels) << c.size.x << "x" << c.size.y;
        // An empty frame has log2(0), negative infinity, and so no fraction to compare; only its
        // level count is checked.
        if (c.size.x > 0) {
            EXPECT_NEAR(got.sampleScale, c.sampleScale, 1e-4f) << c.size.x << "x" << c.size.y;
        }
    }
    EXPECT_NEAR(FX::ModuleBloom::levelsFor(2.5f, 1920, 1080).sampleScale, 1.08f, 0.01f);
}

// Places a 2x1 proxy five units in front of the camera, so that the clip rectangle covers a part
// of the frame, and follows its growth through each draw of the pyramid.
TEST_F(FxRecording, BloomPyramidOnAFullHDFrameGrowsItsClipRectangleByItsReach) {
    auto proxyObject = scene.createObject("Proxy");
    proxyObject->transform().setPosition({0.0f, 0.0f, 5.0f});
    proxyObject->addComponent<XRP::RenderProxy>()->vs = {{-1.0f, -0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}};
    auto bloom = add<FX::ModuleBloom>("FXBloom.shader");
    bloom->isClip = true;
    const glm::ivec2 size{1920, 1080};
    renderStack(size);
    // A static member filled in while the stack renders, so it is read after `renderStack`.
    const glm::vec4 rect = FX::PostProcessingAsset::rectRenderClip;
    // Makes sure there is a real clip rectangle with a margin at the left; with one covering the
    // whole frame, the growth checks would prove little.
    ASSERT_GT(rect.x, 0.0f);

    const auto draws = drawsOf("FXBloom");
    Names targets;
    for (const auto* d : draws) targets.push_back(d->target + "/" + d->pass);
    // One prefilter, four steps down and three up make eight draws, in the same order as the
    // margins listed in `steps`.
    EXPECT_EQ(targets, (Names{"prefiltered/Prefilter", "LevelSrc0/FirstDownsample", "LevelSrc1/Downsample", "LevelSrc2/Downsample",
                              "LevelSrc3/Downsample", "LevelDst2/Upsample", "LevelDst1/Upsample", "LevelDst0/Upsample"}));
    // Four levels: the prefilter and the down-sampler grow by 4^3 = 64 pixels, the up-sampler by 32, 8, 2.
    const int steps[] = {-64, -64, -64, -64, -64, -32, -8, -2};
    for (std::size_t i = 0; i < draws.size(); ++i) {
        // A negative step makes `shrinkRect` grow the rectangle. The margin is needed because the
        // blur reads neighbours: without it, pixels outside the rectangle that were never drawn
        // would bleed in at its edges.
        expectVec(draws[i]->vectorValue("rectRenderClip"), FX::Func::convert(FX::Func::shrinkRect(rect, steps[i], size)),
                  "draw " + std::to_string(i) + " rectRenderClip");
        // Six indices are two triangles.
        EXPECT_EQ(draws[i]->indexCount, 6) << "clipped draws use the quad";
    }
    EXPECT_NEAR(*draws[0]->floatValue("_SampleScale"), 1.08f, 0.01f);
    // Draw 5 is the first step up, into "LevelDst2"; it combines the coarser result with the
    // down-sampled level of its own size, "LevelSrc2".
    EXPECT_EQ(draws[5]->textures.at("_BaseTex"), "LevelSrc2");
    // High quality prefilters at full size and each level halves, rounding down: 960x540, 480x270,
    // 240x135, then 120x67 from 135 / 2 = 67.5.
    EXPECT_NE(acquired("prefiltered").find("1920x1080"), std::string::npos) << acquired("prefiltered");
    EXPECT_NE(acquired("LevelSrc0").find("960x540"), std::string::npos) << acquired("LevelSrc0");
    EXPECT_NE(acquired("LevelSrc3").find("120x67"), std::string::npos) << acquired("LevelSrc3");
    EXPECT_NE(acquired("LevelSrc0").find("RGBA16F"), std::string::npos) << "the HDR source format: " << acquired("LevelSrc0");
    // The uber pass gets the rectangle without growth, as its centre and 2000 / extent. Edges at
    // 0.25 and 0.75 would give a centre of 0.5 and 2000 / 0.5 = 4000. At such magnitudes float
    // steps exceed the default tolerance, hence the wider one.
    expectVec(uberDraw().vectorValue("rectRenderClipBloom"),
              {(rect.x + rect.z) / 2.0f, (rect.y + rect.w) / 2.0f, 2000.0f / (rect.z - rect.x), 2000.0f / (rect.w - rect.y)},
              "rectRenderClipBloom", 1e-2f);
}

// Low quality halves 320x240 to 160x120, where r = 2.5 + 6.91 - 8 = 1.41 is raised to the minimum
// of two levels. That leaves a single step up, into "LevelDst0". The two writers are added so that
// the path with more than one writer runs as well.
TEST_F(FxRecording, LowQualityBloomWithTwoLevelsKeepsOnlyTheTopLevelForTheUberPass) {
    auto bloom = add<FX::ModuleBloom>("FXBloom.shader");
    bloom->_highQuality = false;
    add<FX::ModuleFXAA>("FXAA.shader");
    add<FX::ModuleSharpen>("FXSharpen.shader");
    renderStack({320, 240});
    Names targets;
    for (const auto* d : drawsOf("FXBloom")) targets.push_back(d->target);
    EXPECT_EQ(targets, (Names{"prefiltered", "LevelSrc0", "LevelSrc1", "LevelDst0"}));
    EXPECT_NE(acquired("prefiltered").find("160x120"), std::string::npos) << acquired("prefiltered");
    const auto* first = drawsOf("FXBloom").front();
    EXPECT_FLOAT_EQ(*first->floatValue("_PrefilterOffs"), -0.5f) << "anti-flicker in low quality";
    EXPECT_TRUE(first->hasKeyword("ANTI_FLICKER"));
    EXPECT_FALSE(first->hasKeyword("HIGH_QUALITY"));
    expectVec(uberDraw().vectorValue("rectRenderClipBloom"), {0.0f, 0.0f, 1.0f, 1.0f}, "unclipped bloom");
    // The threshold is handed over in linear space with its soft knee.
    const float t = std::pow((0.8f + 0.055f) / 1.055f, 2.4f);
    // The threshold of 0.8 goes through the sRGB decoding curve: (0.855 / 1.055)^2.4 is about
    // 0.604.
    EXPECT_NEAR(*first->floatValue("_BloomThreshold"), t, 1e-5f);
    // The knee is half the threshold, about 0.302, which makes the curve roughly (0.302, 0.604,
    // 0.828). The small addend keeps 0.25 / knee finite when the knee would be zero.
    const float knee = t * 0.5f + 0.00001f;
    expectVec(first->vectorValue("_Curve"), {t - knee, 2.0f * knee, 0.25f / knee, 0.0f}, "_Curve");
    // Two writers: no after-uber call releases "LevelDst0"; the recording device reports a leak otherwise.
}

// --- blur --------------------------------------------------------------------------------------------

TEST(BlurLevels, RoundHalvesToEvenAndStopAtEight) {
    // An intensity, and the pyramid expected for it.
    struct Case {
        float intensity;
        int levels;
        float sampleScale;
    };
    // The spread is 1 + 2 * (intensity - levels), so it makes up for the rounding. 3.5 rounds up
    // to 4 and gives 1 - 1 = 0; 2.5 rounds down to the even 2 and gives 1 + 1 = 2; 9 is capped at
    // 8 and gives 1 + 2 = 3.
    const Case cases[] = {{3.5f, 4, 0.0f}, {2.5f, 2, 2.0f}, {9.0f, 8, 3.0f}, {3.2f, 3, 1.4f}, {0.4f, 0, 1.8f}};
    for (const auto& c : cases) {
        const auto got = FX::ModuleBlur::levelsFor(c.intensity);
        EXPECT_EQ(got.count, c.levels) << c.intensity;
        EXPECT_NEAR(got.sampleScale, c.sampleScale, 1e-5f) << c.intensity;
    }
}

TEST_F(FxRecording, BlurDrawsItsRegionsDownAndUpThePyramidThenOverTheSharpFrame) {
    auto blur = add<FX::ModuleBlur>("FXBlur.shader");
    // Regions are given by index as a rectangle and a radius; `setRegionNum` below decides how
    // many of them are drawn.
    blur->setRegion(0, {0.1f, 0.1f, 0.4f, 0.5f}, 8.0f);
    blur->setRegion(1, {0.6f, 0.2f, 0.9f, 0.8f}, 0.0f);
    blur->setRegion(99, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f);  // beyond numMax: ignored
    blur->setRegionNum(2);
    // With regions set, the blur counts as a writer, which is what sends the uber pass to
    // "_UberTex" in the list below. It stops the test here because the later checks rely on those
    // draws.
    ASSERT_TRUE(blur->needWriteCache());
    renderStack();
    // Four steps down and three up, then the sharp frame is copied to the screen and the blurred
    // regions are drawn over it. The copy has to come first, since the regions cover just a part
    // of the screen.
    EXPECT_EQ(drawList(), (Names{"Uber>_UberTex", "FXBlur>LevelDst0", "FXBlur>LevelDst1", "FXBlur>LevelDst2", "FXBlur>LevelDst3",
                                 "FXBlur>LevelDst2", "FXBlur>LevelDst1", "FXBlur>LevelDst0", "FX Copy>" + screen, "FXBlur>" + screen}));
    std::vector<float> extend;
    for (const auto* d : drawsOf("FXBlur")) {
        extend.push_back(*d->floatValue("blurExtend"));
        EXPECT_EQ(d->instanceCount, 2) << "one instance per region";
    }
    // Eight values for the eight blur draws: they halve on the way down, start again at 32 on the
    // way up, and reach 0 for the final draw to the screen. All are powers of two or zero, so
    // exact comparison of the floats holds.
    EXPECT_EQ(extend, (std::vector<float>{256, 128, 64, 32, 32, 16, 8, 0}));
    // With "DontCare" the pass could discard what the copy wrote, and the screen outside the
    // regions would be undefined.
    EXPECT_EQ(loadsOf("FXBlur").back(), "Load") << "the regions go over the copy of the sharp frame";
    // The arrays keep their full 16 slots though two regions are in use, and the ignored index 99
    // has not made them grow.
    ASSERT_EQ(blur->regionRects().size(), 16u);
    EXPECT_EQ(blur->regionRects()[1], glm::vec4(0.6f, 0.2f, 0.9f, 0.8f));
    EXPECT_EQ(blur->regionRadiuses()[0], 8.0f);
}

// The uber pass still goes to "_UberTex" because the blur is listed as a writer. The copy is
// therefore needed even when nothing is blurred: without it the frame would never reach the
// target.
TEST_F(FxRecording, BlurOfAHelperCameraOnlyCopies) {
    auto blur = add<FX::ModuleBlur>("FXBlur.shader");
    blur->setRegionNum(1);
    camera->setCameraType(Platform::CameraType::Reflection);
    renderStack();
    EXPECT_EQ(drawList(), (Names{"Uber>_UberTex", "FX Copy>" + screen}));
}

// --- clip margins ------------------------------------------------------------------------------------

TEST_F(FxRecording, ClippedWritersShrinkTheirRectangleByTheirReach) {
    // The same proxy as in the bloom test, giving a clip rectangle smaller than the frame.
    auto proxyObject = scene.createObject("Proxy");
    proxyObject->transform().setPosition({0.0f, 0.0f, 5.0f});
    proxyObject->addComponent<XRP::RenderProxy>()->vs = {{-1.0f, -0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}};
    // Runs the same four writers clipped and unclipped; the unclipped round shows that the margins
    // come from `isClip` and not from the proxy being in the scene.
    for (bool clip : {true, false}) {
        SCOPED_TRACE(clip ? "clipped" : "not clipped");
        fx->modules.clear();
        fx->reset();
        device.clearRecords();
        add<FX::ModuleFXAA>("FXAA.shader")->isClip = clip;
        add<FX::ModuleSharpen>("FXSharpen.shader")->isClip = clip;
        add<FX::ModuleChromaticAberrationAfterUber>("FXChromaticAberration.shader")->isClip = clip;
        add<FX::ModuleColorAdjust>("FXColorAdjust.shader")->isClip = clip;
        device.clearRecords();
        renderStack();
        const glm::vec4 rect = FX::PostProcessingAsset::rectRenderClip;
        // `step` is the margin in pixels by which the writer pulls its rectangle in, so that its
        // samples stay inside the clipped area. Zero means that the whole frame, (0, 0, 1, 1), is
        // expected whatever `clip` says. A failed ASSERT leaves this lambda alone, and the other
        // materials are still checked.
        const auto expect = [&](const std::string& material, int step) {
            const auto draws = drawsOf(material);
            ASSERT_EQ(draws.size(), 1u) << material;
            const glm::vec4 want = clip && step > 0 ? FX::Func::convert(FX::Func::shrinkRect(rect, step, {320, 180})) : glm::vec4(0, 0, 1, 1);
            expectVec(draws[0]->vectorValue("rectRenderClip"), want, material);
        };
        expect("FXAA", 2);
        expect("FXSharpen", 3);
        expect("FXChromaticAberration", 3);
        expect("FXColorAdjust", 0);  // colour adjustment always draws the whole frame, clipped or not
        // With clipping on, the stack's level equals the widest margin expected above, 3, and not
        // their sum; without it, the level is 0.
        EXPECT_EQ(fx->clipLevel, clip ? 3 : 0);
    }
}

// --- the grading table is baked only when a setting changes ------------------------------------------

TEST_F(FxRecording, GradingTableIsBakedOnceAndAgainOnlyAfterAChange) {
    // Follows one table through its life: a first bake, frames that reuse it, a changed setting,
    // and the loss of the texture.
    auto grading = add<FX::ModuleColorGradingHDR>("FXLutBake.shader");
    grading->tonemapper = FX::Tonemapper::ACES;
    // Counts bakes in the current records, so the result depends on when they were last cleared.
    const auto bakes = [&] { return drawsOf("FXLutBake").size(); };
    std::size_t total = 0;
    for (int frame = 0; frame < 3; ++frame) {
        renderStack();
        total += bakes();
        // Cleared after each frame, so that a bake is added to `total` once and not again in later
        // frames.
        device.clearRecords();
    }
    EXPECT_EQ(total, 1u) << "one bake in three frames";

    grading->temperature = -60.0f;
    renderStack();
    EXPECT_EQ(bakes(), 0u) << "a field write alone takes effect at the next set-up";
    device.clearRecords();

    // The set-up after a reset notices the changed temperature, and the next frame bakes.
    fx->reset();
    renderStack();
    ASSERT_EQ(bakes(), 1u);
    const auto& bake = *drawsOf("FXLutBake").front();
    expectVec(bake.vectorValue("_ColorBalance"), FX::ColorGradingFunc::ComputeColorBalance(-60.0f, 0.0f), "_ColorBalance");
    // The bake uses the name "_Lut2D_Params" for other values than the uber pass does: the size
    // 32, half a texel of the 1024x32 strip in each direction (1/2048 and 1/64), and 32/31, which
    // stretches the texel centres to the full 0 to 1 range.
    expectVec(bake.vectorValue("_Lut2D_Params"), {32.0f, 1.0f / 2048.0f, 1.0f / 64.0f, 32.0f / 31.0f}, "_Lut2D_Params");
    // From here to the gain, the neutral values of untouched settings are expected: no hue shift,
    // saturation and contrast of 1, an identity mixer row, lift 0, gamma and gain 1.
    expectVec(bake.vectorValue("_HueSatCon"), {0.0f, 1.0f, 1.0f, 0.0f}, "_HueSatCon");
    expectVec(bake.vectorValue("_ChannelMixerGreen"), {0.0f, 1.0f, 0.0f, 0.0f}, "_ChannelMixerGreen");
    expectVec(bake.vectorValue("_Lift"), {0.0f, 0.0f, 0.0f, 0.0f}, "_Lift");
    expectVec(bake.vectorValue("_InvGamma"), {1.0f, 1.0f, 1.0f, 0.0f}, "_InvGamma");
    expectVec(bake.vectorValue("_Gain"), {1.0f, 1.0f, 1.0f, 0.0f}, "_Gain");
    EXPECT_TRUE(bake.hasKeyword("TONEMAPPING_ACES"));
    EXPECT_FALSE(bake.hasKeyword("TONEMAPPING_NEUTRAL"));
    device.clearRecords();

    // No setting changes and no reset follows, so the bake expected next can come only from the
    // missing texture.
    grading->lut->release();
    renderStack();
    EXPECT_EQ(bakes(), 1u) << "a lost table is made and baked again";
}

// --- writers' ping-pong over several frames -----------------------------------------------------------

// Writers in list order ('F' FXAA, 'A' colour adjustment, 'S' sharpening); a capital letter clips.
struct PingPongCase {
    // Used as the test's name suffix, as in PhaseCase.
    const char* name;
    std::string writers;
    Names drawn;  // one frame's draws after the backdrop, by material and target
};
// Prints the case by name in failure messages.
void PrintTo(const PingPongCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing to the recording fixture but the parameter; the test body builds the stack from the
// letters.
class WriterPingPongOverFrames : public FxRecording, public ::testing::WithParamInterface<PingPongCase> {};

// Shortens the table below and has to stand before it: objects in one source file are initialised
// in the order of their definitions.
const std::string S = screen;
// The uber pass fills "_UberTex", then writers alternate between "_TempTex" and "_UberTex", and
// the last draws to the screen. When that last writer clips, the previous result is first copied
// to the screen, since the clipped draw fills just its rectangle.
const PingPongCase pingPongCases[] = {
    {"TwoWriters", "fs", {"Uber>_UberTex", "FXAA>_TempTex", "FXSharpen>" + S}},
    {"TwoClippedWriters", "FS", {"Uber>_UberTex", "FXAA>_TempTex", "FX Copy>" + S, "FXSharpen>" + S}},
    {"ThreeWritersTheLastClipped", "faS", {"Uber>_UberTex", "FXAA>_TempTex", "FXColorAdjust>_UberTex", "FX Copy>" + S, "FXSharpen>" + S}},
    {"ThreeClippedWriters", "FAS", {"Uber>_UberTex", "FXAA>_TempTex", "FXColorAdjust>_UberTex", "FX Copy>" + S, "FXSharpen>" + S}},
};
INSTANTIATE_TEST_SUITE_P(Stacks, WriterPingPongOverFrames, ::testing::ValuesIn(pingPongCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stack leaves "_MainTex" naming its last source, a temporary of that frame. A draw in the next frame
// whose material leaves "_MainTex" unset (as the reflection filter and the car shaders do) must get the
// shader's default, not a target that no longer exists.
TEST_P(WriterPingPongOverFrames, EveryFrameRunsTheSameTargetsAndLeavesNoTemporaryBehind) {
    // Renders three frames with one stack and expects the same draws each time, so state left over
    // from a frame would show in the next.
    const auto& c = GetParam();
    auto proxyObject = scene.createObject("Proxy");
    proxyObject->transform().setPosition({0.0f, 0.0f, 5.0f});
    proxyObject->addComponent<XRP::RenderProxy>()->vs = {{-1.0f, -0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}};
    for (char w : c.writers) {
        // The cast to unsigned char is required: the character functions are undefined for
        // negative values, which a plain char can hold.
        const bool clip = std::isupper(static_cast<unsigned char>(w)) != 0;
        switch (std::tolower(static_cast<unsigned char>(w))) {
        case 'f': add<FX::ModuleFXAA>("FXAA.shader")->isClip = clip; break;
        case 'a': add<FX::ModuleColorAdjust>("FXColorAdjust.shader")->isClip = clip; break;
        // Takes every letter other than 'f' and 'a'; in the table that is 's'. Each case ends with
        // it, and the loop below counts on exactly one sharpening draw.
        default: add<FX::ModuleSharpen>("FXSharpen.shader")->isClip = clip; break;
        }
    }
    // Uses the copy shader but never sets "_MainTex", which makes it the draw that would pick up a
    // stale global.
    const auto backdrop = std::make_shared<Platform::Material>(shader("FXCopy.shader"), "Backdrop");
    Names expected{"Backdrop>_CameraColorTexture"};
    expected.insert(expected.end(), c.drawn.begin(), c.drawn.end());
    // Follows from the alternation. With two writers FXAA has written "_TempTex", which sharpening
    // then reads; with three, colour adjustment has written "_UberTex" last.
    const std::string lastSource = c.writers.size() % 2 == 0 ? "_TempTex" : "_UberTex";
    // The first frame has no predecessor, so the second and third are the ones that can catch a
    // leftover "_MainTex".
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        device.clearRecords();
        // Called directly because `renderStack` has no way to pass a backdrop.
        renderStackFrame(device, *camera, *fx, {320, 180}, Platform::RenderTargetIdentifier::cameraTarget(), frameIndex++, backdrop);
        EXPECT_EQ(drawList(), expected);
        const auto sharpen = drawsOf("FXSharpen");
        ASSERT_EQ(sharpen.size(), 1u);
        EXPECT_EQ(sharpen[0]->textures.at("_MainTex"), lastSource);
        const auto drawn = drawsOf("Backdrop");
        ASSERT_EQ(drawn.size(), 1u);
        const std::string sampled = drawn[0]->textures.at("_MainTex");
        // Either name would mean that the backdrop still reads the last source of the frame
        // before, already released by then.
        EXPECT_TRUE(sampled != "_TempTex" && sampled != "_UberTex") << "the backdrop sampled " << sampled;
        // TearDown checks errors and diagnostics too, but checking here ties a failure to its
        // frame through the trace. The message after << is evaluated only on failure, so `front`
        // is not called on an empty list.
        EXPECT_TRUE(log.errors().empty()) << log.errors().front();
        EXPECT_TRUE(device.diagnostics().empty()) << device.diagnostics().front().message;
    }
}

}  // namespace
}  // namespace FxTest
