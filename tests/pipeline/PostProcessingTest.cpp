// The effect stack on the recording device: the uber pass, the writers' ping-pong between the two
// temporaries for 0 to 4 writers with and without clipping, the background fill, the clip rectangle and
// its shrinking, the flip rule, and the modules' set-up.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RuntimeTest.h"
#include "TestModules.h"
#include "tests/fx/FxRecording.h"
#include "showroom/fx/Func.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "showroom/fx/Property.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderContext.h"
#include "platform/render/ShaderGlobals.h"
#include "tests/render/RenderTestSupport.h"
#include "showroom/xrp/PropertyXRP.h"
#include "showroom/xrp/RenderProxy.h"
#include "showroom/xrp/RenderProxyMgr.h"
#include "platform/core/Transform.h"

namespace PipelineTest {
namespace {

using Names = std::vector<std::string>;
using Platform::RenderTargetIdentifier;

// The name the recording device gives to draws into the screen; the expected draw lists and the
// flip test compare targets with it.
constexpr const char* screen = Platform::Gfx::RecordingDevice::screenName;

// The stack's own suite: the uber and every module draw with the plain copy shader.
class PostProcessing : public FxTest::FxRecording {
protected:
    void SetUp() override {
        FxRecording::SetUp();
        // Draw records carry the material's name, so the uber pass shows up as "Uber" in the
        // expected lists.
        fx->matUber = std::make_shared<Platform::Material>(copyShader(), "Uber");
    }

    static std::shared_ptr<Platform::Shader> copyShader() { return FxTest::shader("FXCopy.shader"); }
    // Appends a module to the end of the stack, so the order of the add calls is the order of the
    // modules. Its material is called name + "Mat", which is how its draws are recognised, and all
    // modules write to the one log, which keeps the order of calls across modules. The returned
    // pointer is shared with the stack, so a test can still change the module afterwards.
    std::shared_ptr<TestModule> add(const std::string& name, bool writer, bool clip = false) {
        auto m = std::make_shared<TestModule>(name, writer, &log,
                                              std::make_shared<Platform::Material>(copyShader(), name + "Mat"));
        m->isClip = clip;
        fx->modules.push_back(m);
        return m;
    }
    // One frame: the scene colour in "_CameraColorTexture", the stack from it into `dst`.
    void renderStack(bool intoSource = false) {
        // With intoSource the stack writes back into the texture it reads from; such draws are
        // recorded with the target "_CameraColorTexture".
        const RenderTargetIdentifier dst = intoSource ? RenderTargetIdentifier(XRP::PropertyXRP::rt) : RenderTargetIdentifier::cameraTarget();
        FxTest::renderStackFrame(device, *camera, *fx, {320, 180}, dst, 1);
    }
    // The colour load action of the pass the first draw of `material` went into, or "none".
    std::string loadOf(const std::string& material) const {
        const auto loads = FxTest::colourLoads(device, material);
        // "none" differs from both "Load" and "DontCare", so a material that was not drawn fails
        // either expectation.
        return loads.empty() ? "none" : loads.front();
    }
    // This overload hides the base function of the same name, which returns a collection. The call
    // must stay qualified, or the function would call itself without end.
    bool acquired(const std::string& name) const { return !FxRecording::acquired(name).empty(); }

    // The modules hold a pointer to this list, and it collects their before and after calls in the
    // order they happen.
    Names log;
};

// --- the writers' ping-pong ------------------------------------------------------------------------

struct WriterCase {
    // Used as the suffix of the generated test's name, so it has to be unique in the table and
    // made of letters and digits.
    const char* name;
    std::string writers;  // one letter per writer; lower case = clipped
    bool intoSource;
    Names afterCalls;     // every after-uber call, in order
    Names drawn;
    // The writer whose pass loads its target ("" = none): the second of three when it clips, and a clipped
    // last writer, whose target the background fill has just written outside its rectangle.
    std::string loadedWriter = "";
};
// GoogleTest finds this function by argument lookup and prints the case name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

// A std::string, because two character pointers cannot be joined with +. It stands above the table
// since objects in one source file are initialised in order, and the table's entries are built
// from it.
const std::string S = screen;

// The uber result goes to _UberTex, then the writers alternate: the first writes _TempTex, the
// second _UberTex, and so on, while the last writes the destination. With "ABCD" that is A to
// _TempTex, B to _UberTex, C to _TempTex and D to the screen, so an even count ends by reading
// _TempTex and an odd one by reading _UberTex. N is the non-writer the test adds: its after call
// appears with one writer and is gone from two writers on.
const WriterCase writerCases[] = {
    {"NoWritersIsOneDirectDraw", "", false, {}, {"Uber>" + S}},
    {"NoWritersIntoTheSourceGoesThroughUberTex", "", true, {}, {"Uber>_UberTex", "FX Copy>_CameraColorTexture"}},
    {"OneWriterEveryModuleRunsAfterUber", "A", false, {"N.after _UberTex>camera", "A.after _UberTex>camera"},
     {"Uber>_UberTex", "AMat>" + S}},
    {"OneClippedWriterFillsTheBackgroundWithTheUberResult", "a", false,
     {"N.after _UberTex>camera", "A.after _UberTex>camera"}, {"Uber>_UberTex", "FX Copy>" + S, "AMat>" + S}, "AMat"},
    {"TwoWritersTheLastReadsTempTex", "AB", false, {"A.after _UberTex>_TempTex", "B.after _TempTex>camera"},
     {"Uber>_UberTex", "AMat>_TempTex", "BMat>" + S}},
    {"ThreeWriters", "ABC", false,
     {"A.after _UberTex>_TempTex", "B.after _TempTex>_UberTex", "C.after _UberTex>camera"},
     {"Uber>_UberTex", "AMat>_TempTex", "BMat>_UberTex", "CMat>" + S}},
    {"FourWritersTheLastReadsTempTex", "ABCD", false,
     {"A.after _UberTex>_TempTex", "B.after _TempTex>_UberTex", "C.after _UberTex>_TempTex", "D.after _TempTex>camera"},
     {"Uber>_UberTex", "AMat>_TempTex", "BMat>_UberTex", "CMat>_TempTex", "DMat>" + S}},
    {"FourWritersTheThirdClipsWithoutLoad", "ABcD", false,
     {"A.after _UberTex>_TempTex", "B.after _TempTex>_UberTex", "C.after _UberTex>_TempTex", "D.after _TempTex>camera"},
     {"Uber>_UberTex", "AMat>_TempTex", "BMat>_UberTex", "CMat>_TempTex", "DMat>" + S}},
    {"ThreeWritersTheSecondClipsAndLoadsUberTex", "AbC", false,
     {"A.after _UberTex>_TempTex", "B.after _TempTex>_UberTex", "C.after _UberTex>camera"},
     {"Uber>_UberTex", "AMat>_TempTex", "BMat>_UberTex", "CMat>" + S}, "BMat"},
    {"TheLastWriterClipsOverTheUberResult", "Ab", false, {"A.after _UberTex>_TempTex", "B.after _TempTex>camera"},
     {"Uber>_UberTex", "AMat>_TempTex", "FX Copy>" + S, "BMat>" + S}, "BMat"},
    {"WritersIntoTheSource", "AB", true, {"A.after _UberTex>_TempTex", "B.after _TempTex>_CameraColorTexture"},
     {"Uber>_UberTex", "AMat>_TempTex", "BMat>_CameraColorTexture"}},
};

// PostProcessing is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class WriterPingPong : public PostProcessing, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(WriterPingPong, TwoTemporariesForAnyNumberOfWriters) {
    const WriterCase& c = GetParam();
    add("N", false);
    // "AbC" adds A, then B with clipping, then C. The letter's case carries the clip flag and the
    // module name is upper case either way. Both character functions work on int, hence the cast
    // and the comparison with 0.
    for (char w : c.writers) add(std::string(1, static_cast<char>(std::toupper(w))), true, std::islower(w) != 0);
    renderStack(c.intoSource);

    Names after;
    // The log also holds the before calls, so the after calls are filtered out with their order
    // kept.
    std::copy_if(log.begin(), log.end(), std::back_inserter(after), [](const auto& l) { return l.find(".after") != std::string::npos; });
    EXPECT_EQ(after, c.afterCalls);
    EXPECT_EQ(drawList(), c.drawn);
    // Counts back from the end of the log: past the after calls, then one before call for each
    // writer and one for N. For "AB" that is 2 + 2 + 1 = 5 entries from the end, which must be N's
    // before call. Eight characters are compared, the length of "N.before"; the textures that
    // follow are left out.
    EXPECT_EQ(log[log.size() - after.size() - 1 - c.writers.size()].substr(0, 8), "N.before") << "before-uber runs first";
    // With no writers the uber draws straight into the destination and needs no temporary. If the
    // destination is its own source, it has to go through _UberTex, as one pass should not read
    // the texture it writes.
    EXPECT_EQ(acquired("_UberTex"), !c.writers.empty() || c.intoSource);
    // One writer can go from _UberTex directly to the destination; the second temporary is needed
    // from two writers on.
    EXPECT_EQ(acquired("_TempTex"), c.writers.size() >= 2);
    for (char w : c.writers) {
        const std::string mat = std::string(1, static_cast<char>(std::toupper(w))) + "Mat";
        EXPECT_EQ(loadOf(mat), mat == c.loadedWriter ? "Load" : "DontCare") << mat;
    }
    // The flag is static, so a value left set would carry over into the next render and the next
    // test.
    EXPECT_FALSE(FX::PostProcessingAsset::isLoadSrc) << "the load flag does not outlive the render";
}

// Each row of the table becomes a test of its own, so a new row needs no other change here.
INSTANTIATE_TEST_SUITE_P(Cases, WriterPingPong, ::testing::ValuesIn(writerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- uber clipping and the background fill -----------------------------------------------------------

TEST_F(PostProcessing, UberClipFillsTheDestinationWithTheClipColourAndDrawsTheQuad) {
    fx->isUberClip = true;
    fx->colorClipFill = {255, 0, 51, 255};
    add("A", true);
    renderStack();
    EXPECT_EQ(drawList(), (Names{"Uber>_UberTex", "AMat>" + S}));
    const auto names = device.commandNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Clear"), 2) << "the scene clear, then the fill";
    // A quad is two triangles, 6 indices, and can be fitted to a clip rectangle; the single
    // triangle of 3 indices serves draws over the full target.
    EXPECT_EQ(device.draws()[0].indexCount, 6) << "the clipped uber draw uses the quad";
    EXPECT_EQ(device.draws()[1].indexCount, 3) << "an unclipped writer uses the triangle";
    // The shader gets the rectangle as centre and extent, not as corners. For the full screen the
    // two forms happen to have equal numbers: corners 0, 0, 1, 1 become centre 0, 0 and extent 1,
    // 1.
    EXPECT_EQ(*device.draws()[0].vectorValue("rectRenderClip"), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f))
        << "no proxies: the whole screen, converted";
}

// --- clip rectangle ----------------------------------------------------------------------------------

struct ShrinkCase {
    const char* name;
    // Left, bottom, right and top as fractions of the screen, from 0 to 1.
    glm::vec4 rect;
    // Whole pixels by which each free side moves inwards; a negative step moves it outwards.
    int step;
    glm::vec4 shrunk;
};
void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.name; }

class ClipShrink : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(ClipShrink, MovesOnlyTheSidesOffTheScreenEdge) {
    const ShrinkCase& c = GetParam();
    // On 100 by 50 pixels one pixel is 0.01 across but 0.02 up, so the same step changes x and y
    // by different fractions. Step 2 takes the left side from 0.2 to 0.22 and the lower one from
    // 0.2 to 0.24.
    const glm::vec4 r = FX::Func::shrinkRect(c.rect, c.step, {100, 50});
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], c.shrunk[i], 1e-6f) << i;
}

// A side at exactly 0 or 1 stays where it is, while the others move: with step 1, the rectangle 0,
// 0.5, 0.5, 1 changes only to 0.52 below and 0.49 on the right. Growing is clamped: 0.01 - 5/100
// would be -0.04 and ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipShrink,
    ::testing::Values(ShrinkCase{"ZeroStepKeepsIt", {0.2f, 0.2f, 0.8f, 0.8f}, 0, {0.2f, 0.2f, 0.8f, 0.8f}},
                      ShrinkCase{"PositiveStepShrinksByPixels", {0.2f, 0.2f, 0.8f, 0.8f}, 2, {0.22f, 0.24f, 0.78f, 0.76f}},
                      ShrinkCase{"NegativeStepGrows", {0.2f, 0.2f, 0.8f, 0.8f}, -2, {0.18f, 0.16f, 0.82f, 0.84f}},
                      ShrinkCase{"EdgesStayOnTheEdge", {0.0f, 0.0f, 1.0f, 1.0f}, 2, {0.0f, 0.0f, 1.0f, 1.0f}},
                      ShrinkCase{"OneSideOnTheEdge", {0.0f, 0.5f, 0.5f, 1.0f}, 1, {0.0f, 0.52f, 0.49f, 1.0f}},
                      ShrinkCase{"GrowingStopsAtTheEdge", {0.01f, 0.01f, 0.99f, 0.99f}, -5, {0.0f, 0.0f, 1.0f, 1.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FXConvert, RectangleToCentreAndExtent) {
    EXPECT_EQ(FX::Func::convert({0.0f, 0.0f, 1.0f, 1.0f}), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    // The centre is the sum of two opposite sides minus 1, which puts it in the range -1 to 1, and
    // the extent is their difference. Across: 0.25 + 0.75 - 1 = 0 and 0.75 - 0.25 = 0.5; up: 0.5 +
    // 1 - 1 = 0.5 and 1 - 0.5 = 0.5.
    EXPECT_EQ(FX::Func::convert({0.25f, 0.5f, 0.75f, 1.0f}), glm::vec4(0.0f, 0.5f, 0.5f, 0.5f));
}

TEST_F(PostProcessing, ClipLevelsShrinkEachLaterClippedPassFromTheProxyRectangle) {
    auto proxyObject = scene.createObject("Proxy");
    proxyObject->transform().setPosition({0.0f, 0.0f, 5.0f});
    proxyObject->addComponent<XRP::RenderProxy>()->vs = {{-1.0f, -0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}};
    const glm::vec4 rect = XRP::RenderProxyMgr::calcRange(*camera);
    // Sides on the screen edge do not shrink, so the proxy's rectangle has to lie inside the
    // screen for the steps to show.
    ASSERT_GT(rect.x, 0.0f);
    ASSERT_LT(rect.z, 1.0f);
    // The raises add up along the stack: A draws at level 2, and B at 2 + 1 = 3.
    add("A", true, true)->clipRaise = 2;  // as FXAA
    add("B", true, true)->clipRaise = 1;  // as sharpening
    // The second render shows that the level starts again: carried over from 3, it would give 5
    // and 6.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("render " + std::to_string(run));
        device.clearRecords();
        renderStack();
        // This must hold before the draws are indexed below. Draw 1 is A, draw 2 the background
        // copy and draw 3 the clipped B.
        ASSERT_EQ(drawList(), (Names{"Uber>_UberTex", "AMat>_TempTex", "FX Copy>" + S, "BMat>" + S}));
        const auto expect = [&](int draw, int step) {
            const glm::vec4 want = FX::Func::convert(FX::Func::shrinkRect(rect, step, {320, 180}));
            const glm::vec4 got = *device.draws()[static_cast<std::size_t>(draw)].vectorValue("rectRenderClip");
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "draw " << draw << " component " << i;
            EXPECT_EQ(device.draws()[static_cast<std::size_t>(draw)].indexCount, 6);
        };
        expect(1, 2);
        expect(3, 3);
        EXPECT_EQ(fx->clipLevel, 3) << "levels start at 0 in every render";
    }
    // The shared rectangle stays unshrunk; the steps are applied for each draw and not written
    // back.
    EXPECT_EQ(FX::PostProcessingAsset::rectRenderClip, rect);
}

TEST_F(PostProcessing, HelperCamerasAreNeverClipped) {
    auto proxyObject = scene.createObject("Proxy");
    proxyObject->transform().setPosition({0.0f, 0.0f, 5.0f});
    proxyObject->addComponent<XRP::RenderProxy>()->vs = {{-1.0f, -0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}};
    // The proxy is the one that narrows the rectangle in the previous test, so the full screen
    // expected here comes from the camera type.
    camera->setCameraType(Platform::CameraType::Reflection);
    add("A", true, true);
    renderStack();
    EXPECT_EQ(FX::PostProcessingAsset::rectRenderClip, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
}

// --- flip rule ---------------------------------------------------------------------------------------

struct FlipCase {
    const char* name;
    bool topDown;
    Platform::CameraType type;
    bool flipsScreenDraw;
};
void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.name; }

class FlipY : public PostProcessing, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipY, OnlyTheDrawIntoAGameCameraTargetOnATopDownDeviceFlips) {
    device.mutableCaps().renderTextureTopDown = GetParam().topDown;
    camera->setCameraType(GetParam().type);
    // Two writers give one draw into each temporary and one into the screen, so both kinds of
    // target are checked in the same frame.
    add("A", true);
    add("B", true);
    renderStack();
    ASSERT_EQ(device.draws().size(), 3u);
    for (const auto& d : device.draws()) {
        // A draw without a recorded flipY counts as not flipped.
        const float flip = d.floatValue("flipY").value_or(0.0f);
        const bool intoScreen = d.target == screen;
        EXPECT_EQ(flip, intoScreen && GetParam().flipsScreenDraw ? 1.0f : 0.0f) << d.material;
    }
    // Both outcomes are accepted: the global was not set at all, or it was set for the draw and
    // put back to 0.
    EXPECT_EQ(Platform::ShaderGlobals::global().values().find(FX::Property::flipY) == nullptr ||
                  Platform::Shader::getGlobalFloat(FX::Property::flipY) == 0.0f,
              true)
        << "set back after the draw";
}

// The flip needs both a top-down device and a game camera; the first and last rows each take one
// of the two away.
INSTANTIATE_TEST_SUITE_P(Cases, FlipY,
                         ::testing::Values(FlipCase{"GlesNeverFlips", false, Platform::CameraType::Game, false},
                                           FlipCase{"TopDownGameCameraFlips", true, Platform::CameraType::Game, true},
                                           FlipCase{"TopDownHelperCameraDoesNot", true, Platform::CameraType::Preview, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- set-up ------------------------------------------------------------------------------------------

TEST_F(PostProcessing, ModulesAreSetUpOnceUntilReset) {
    auto a = add("A", false);
    auto off = add("Off", false);
    off->enable = false;
    renderStack();
    device.clearRecords();
    renderStack();
    // Two renders, one set-up: later renders find the stack initialised.
    EXPECT_EQ(a->applied, 1);
    EXPECT_EQ(off->applied, 0) << "a disabled module is never set up";
    EXPECT_EQ(a->fx.get(), fx.get());
    off->enable = true;
    renderStack();
    EXPECT_EQ(off->applied, 0) << "enabling later takes a reset";
    fx->reset();
    renderStack();
    EXPECT_EQ(a->applied, 2);
    EXPECT_EQ(off->applied, 1);
    // The module ran in the third and the fourth render. Enabling it takes effect on its calls at
    // once, even though its set-up waits for the reset.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Off.before _CameraColorTexture>camera"), 2);
}

TEST_F(PostProcessing, WithoutAnUberMaterialEveryRenderSetsUpAgain) {
    auto a = add("A", false);
    fx->matUber = nullptr;
    // Calling init directly keeps drawing out of the test, so the count comes from the set-up
    // alone.
    fx->init();
    fx->init();
    EXPECT_EQ(a->applied, 2);
}

TEST_F(PostProcessing, GetModuleFindsTheExactTypeOnly) {
    auto plain = add("A", false);
    EXPECT_EQ(fx->getModule<TestModule>(), plain);
    EXPECT_EQ(fx->getModule<OtherTestModule>(), nullptr) << "a base type does not match a subclass query";
    auto other = std::make_shared<OtherTestModule>("O", false, &log);
    // Placed in front of the plain module, the subclass would be found first by a query that also
    // accepted derived types.
    fx->modules.insert(fx->modules.begin(), other);
    EXPECT_EQ(fx->getModule<TestModule>(), plain) << "a subclass does not match either";
    EXPECT_EQ(fx->getModule<OtherTestModule>(), other);
    // Nothing was rendered in this test, so the one set-up came from the first query, and the
    // later queries did not repeat it.
    EXPECT_EQ(plain->applied, 1) << "getModule initialises the stack";
}

}  // namespace
}  // namespace PipelineTest
