// The effect modules' pictures on the GLES device (Mesa's llvmpipe), at small sizes: the grading table
// against texels worked out here (identity, white balance, ACES), the identity table through the uber
// pass, bloom spreading one bright pixel into a halo of the stated energy, FXAA softening the steps of a
// hard slanted edge, the vignette darkening the corners by the set amount, and a clipped stack at
// 1280x720 keeping the uber result outside the clip rectangle.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RuntimeTest.h"

#include "FxRecording.h"
#include "showroom/fx/ColorGradingFunc.h"
#include "showroom/fx/ModuleBloom.h"
#include "showroom/fx/ModuleBlur.h"
#include "showroom/fx/ModuleColorGradingHDR.h"
#include "showroom/fx/ModuleFXAA.h"
#include "showroom/fx/ModuleSharpen.h"
#include "showroom/fx/ModuleVignette.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/Texture2D.h"
#include "tests/render/RenderTestSupport.h"
#include "showroom/xrp/RenderProxy.h"
#include "showroom/xrp/RenderProxyMgr.h"

namespace FxTest {
namespace {

using namespace Platform;

// The table's cell coordinate t stands for this linear colour (the baking shader's encoding).
double decodeCell(double t) { return std::exp2(t * 14.0 - 9.0) - std::exp2(-9.0); }

double srgbEncode(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }

class FxGpu : public TestSupport::RuntimeTest {
protected:
    void start(int w, int h) {
        std::string error;
        Gfx::Gles::GlesDeviceConfig config;
        config.screenSize = {w, h};
        device = Gfx::Gles::GlesDevice::create(config, error);
        ASSERT_TRUE(device) << error;
        Graphics::setDevice(device.get());
        Screen::setSize(w, h);
        size = {w, h};
        camera = scene.createObject("Main Camera")->addComponent<Camera>();
        fx->matUber = std::make_shared<Material>(shader("FXUber.shader"), "Uber");
        fx->shaderCopy = shader("FXCopy.shader");
    }
    void TearDown() override {
        if (device)
            for (const auto& d : device->diagnostics()) ADD_FAILURE() << Gfx::toString(d.kind) << ": " << d.message;
        RuntimeTest::TearDown();
    }

    // A linear float picture of the frame's size, colour(x, y) per pixel.
    template <class F>
    std::shared_ptr<Texture2D> picture(F colour) {
        auto tex = std::make_shared<Texture2D>(size.x, size.y, Gfx::Format::RGBA16F, false, "Scene");
        std::vector<Color> pixels;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) pixels.push_back(colour(x, y));
        EXPECT_TRUE(tex->setPixels(pixels));
        tex->setFilterMode(Gfx::FilterMode::Bilinear);
        return tex;
    }

    // One frame of the stack from `scene` into a float target of the frame's size, read back; also reads
    // `extra` (a target the frame wrote) into `extraImage` when given.
    Gfx::Image run(const std::shared_ptr<Texture2D>& sceneColour, Gfx::Format format = Gfx::Format::RGBA16F,
                   const std::shared_ptr<RenderTexture>* extra = nullptr, Gfx::Image* extraImage = nullptr) {
        auto dst = std::make_shared<RenderTexture>(RenderTextureDescriptor(size.x, size.y, format, 0), "Out");
        dst->create();
        RenderTextureDescriptor desc(size.x, size.y, Gfx::Format::RGBA16F, 0);
        CommandBuffer cmd("FX");
        fx->render(cmd, *camera, desc, RenderTargetIdentifier(sceneColour), RenderTargetIdentifier(dst), false);
        auto image = std::make_shared<Gfx::Image>();
        cmd.readPixels(RenderTargetIdentifier(dst), image);
        auto other = std::make_shared<Gfx::Image>();
        if (extra) cmd.readPixels(RenderTargetIdentifier(*extra), other);
        RenderContext context(*device);
        context.beginFrame(frameIndex++);
        context.setupCameraProperties(*camera);
        context.executeCommandBuffer(cmd);
        context.submit();
        context.endFrame();
        if (extraImage) *extraImage = *other;
        return *image;
    }

    template <class T>
    std::shared_ptr<T> add(const std::string& shaderFile = "") {
        auto m = std::make_shared<T>();
        if constexpr (requires { m->mat; }) {
            if (!shaderFile.empty()) m->mat = std::make_shared<Material>(shader(shaderFile), shaderFile);
        }
        fx->modules.push_back(m);
        return m;
    }

    // The baked table after one frame.
    Gfx::Image bakeTable(const std::shared_ptr<FX::ModuleColorGradingHDR>& grading) {
        Gfx::Image table;
        run(picture([](int, int) { return Color(0, 0, 0, 1); }), Gfx::Format::RGBA16F, &grading->lut, &table);
        EXPECT_EQ(table.width, 1024);
        EXPECT_EQ(table.height, 32);
        return table;
    }
    static glm::vec3 cell(const Gfx::Image& table, int r, int g, int b) { return glm::vec3(table.pixel(b * 32 + r, g)); }

    std::unique_ptr<Gfx::Gles::GlesDevice> device;
    Scene scene;
    Camera* camera = nullptr;
    glm::ivec2 size{0, 0};
    std::shared_ptr<FX::PostProcessingAsset> fx = std::make_shared<FX::PostProcessingAsset>();
    int frameIndex = 1;
};

// --- grading table -----------------------------------------------------------------------------------

TEST_F(FxGpu, NeutralGradingTableIsTheIdentity) {
    start(64, 32);
    auto grading = add<FX::ModuleColorGradingHDR>("FXLutBake.shader");
    const Gfx::Image table = bakeTable(grading);
    ASSERT_EQ(table.format, Gfx::Format::RGBA32F);
    double worst = 0.0;
    for (int b = 0; b < 32; ++b)
        for (int g = 0; g < 32; ++g)
            for (int r = 0; r < 32; ++r) {
                const glm::vec3 got = cell(table, r, g, b);
                const double want[3] = {decodeCell(r / 31.0), decodeCell(g / 31.0), decodeCell(b / 31.0)};
                for (int i = 0; i < 3; ++i) {
                    // Within one 8-bit step of the displayed value up to white; relative above it.
                    const double error = want[i] <= 1.0 ? std::abs(srgbEncode(std::max(double(got[i]), 0.0)) - srgbEncode(want[i])) * 255.0
                                                        : std::abs(got[i] - want[i]) / want[i] * 255.0;
                    worst = std::max(worst, error);
                }
            }
    EXPECT_LT(worst, 1.0) << "largest difference in 8-bit steps";
}

// sRGB primaries and D65 to XYZ, then the CAT02 rows of the white-balance factors: the LMS space the
// table balances in, built here from the colour-space definitions.
glm::dmat3 linearToLMS() {
    const glm::dvec2 red(0.64, 0.33), green(0.30, 0.60), blue(0.15, 0.06), white(0.3127, 0.3290);
    const auto xyz = [](glm::dvec2 c) { return glm::dvec3(c.x / c.y, 1.0, (1.0 - c.x - c.y) / c.y); };
    const glm::dmat3 primaries(xyz(red), xyz(green), xyz(blue));
    const glm::dvec3 scale = glm::inverse(primaries) * xyz(white);
    const glm::dmat3 rgbToXYZ(primaries[0] * scale.x, primaries[1] * scale.y, primaries[2] * scale.z);
    const glm::dmat3 cat02 = glm::transpose(glm::dmat3(0.7328, 0.4296, -0.1624, -0.7036, 1.6975, 0.0061, 0.0030, 0.0136, 0.9834));
    return cat02 * rgbToXYZ;
}

TEST_F(FxGpu, WhiteBalanceMovesAGreyByItsConeFactors) {
    start(64, 32);
    auto grading = add<FX::ModuleColorGradingHDR>("FXLutBake.shader");
    grading->temperature = -40.0f;
    grading->tint = 10.0f;
    const Gfx::Image table = bakeTable(grading);
    const glm::dmat3 toLMS = linearToLMS();
    const glm::dvec3 balance(FX::ColorGradingFunc::ComputeColorBalance(-40.0f, 10.0f));
    for (int t : {8, 16, 24}) {
        const glm::dvec3 grey(decodeCell(t / 31.0));
        const glm::dvec3 want = glm::inverse(toLMS) * ((toLMS * grey) * balance);
        const glm::vec3 got = cell(table, t, t, t);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 0.006 * want[i] + 1e-4) << "cell " << t << " channel " << i;
        EXPECT_GT(got.b, got.r) << "a negative temperature cools the grey";
    }
}

TEST_F(FxGpu, ACESMapsKnownInputsToKnownOutputs) {
    start(64, 32);
    auto grading = add<FX::ModuleColorGradingHDR>("FXLutBake.shader");
    grading->tonemapper = FX::Tonemapper::ACES;
    const Gfx::Image table = bakeTable(grading);
    const auto aces = [](double x) { return std::clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); };
    struct Cell {
        int r, g, b;
    };
    for (const Cell c : {Cell{0, 0, 0}, Cell{16, 16, 16}, Cell{31, 31, 31}, Cell{24, 12, 4}, Cell{20, 28, 10}}) {
        const glm::vec3 got = cell(table, c.r, c.g, c.b);
        const int t[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) {
            const double want = aces(decodeCell(t[i] / 31.0));
            EXPECT_NEAR(got[i], want, 0.004 * want + 2e-4) << c.r << "," << c.g << "," << c.b << " channel " << i;
        }
    }
    EXPECT_NEAR(cell(table, 31, 31, 31).r, 1.0f, 0.002f) << "about 32 times white reaches white";
}

TEST_F(FxGpu, NeutralCurveRisesFromBlackToWhiteWithoutShiftingGreyOrMidColours) {
    start(64, 32);
    auto grading = add<FX::ModuleColorGradingHDR>("FXLutBake.shader");
    grading->tonemapper = FX::Tonemapper::Neutral;
    const Gfx::Image table = bakeTable(grading);
    EXPECT_NEAR(cell(table, 0, 0, 0).g, 0.0f, 2e-3f) << "black stays black";
    float last = -1.0f;
    for (int t = 0; t < 32; ++t) {
        const glm::vec3 grey = cell(table, t, t, t);
        EXPECT_GT(grey.g, last) << "rises at cell " << t;
        EXPECT_NEAR(grey.r, grey.g, 1e-3f) << "no hue shift at cell " << t;
        EXPECT_NEAR(grey.b, grey.g, 1e-3f) << "no hue shift at cell " << t;
        last = grey.g;
        // Khronos PBR Neutral: below 0.76 only the offset of 0.04 (less near black) is taken off.
        const double x = decodeCell(t / 31.0);
        if (x >= 0.08 && x < 0.7) {
            EXPECT_NEAR(grey.g, x - 0.04, 0.01 * x + 2e-3) << "passes unchanged at " << x;
        }
    }
    EXPECT_GT(cell(table, 31, 31, 31).g, 0.99f) << "about 32 times white nearly reaches white";
    EXPECT_LE(cell(table, 31, 31, 31).g, 1.0f);
    const glm::vec3 red = cell(table, 31, 0, 0);
    EXPECT_GT(red.g, 0.05f) << "very bright saturated colours desaturate towards white";
    EXPECT_GT(red.r, red.g);
}

TEST_F(FxGpu, IdentityTableThroughTheUberPassKeepsTheColours) {
    start(64, 32);
    add<FX::ModuleColorGradingHDR>("FXLutBake.shader");
    const auto colour = [](int x, int y) {
        return Color(static_cast<float>(x) / 63.0f, static_cast<float>(y) / 31.0f, 0.5f * static_cast<float>(x + y) / 94.0f, 1.0f);
    };
    const Gfx::Image out = run(picture(colour));
    double worst = 0.0;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const glm::vec4 got = out.pixel(x, y);
            const glm::vec4 want = colour(x, y).toVec4();
            for (int i = 0; i < 3; ++i) worst = std::max(worst, std::abs(srgbEncode(got[i]) - srgbEncode(want[i])) * 255.0);
        }
    // The lookup interpolates linearly between cells spaced 14/31 of a stop apart: within 1.5 8-bit steps.
    EXPECT_LT(worst, 1.5) << "largest difference in 8-bit steps";
}

// --- bloom -------------------------------------------------------------------------------------------

TEST_F(FxGpu, BloomSpreadsABrightPixelIntoAHaloOfTheExpectedEnergy) {
    start(96, 96);
    auto bloom = add<FX::ModuleBloom>("FXBloom.shader");
    bloom->_intensity = 0.5f;
    // Anti-flicker damps exactly this case, a lone bright pixel; the energy is stated without it.
    bloom->_antiFlicker = false;
    const float value = 8.0f;
    const Gfx::Image out = run(picture([&](int x, int y) { return x == 48 && y == 48 ? Color(value, value, value, 1) : Color(0, 0, 0, 1); }));
    // Two levels (96 pixels: the radius 2.5 gives 1.08, clamped to 2). Each level keeps the prefiltered
    // energy (value - threshold, as the value is far above the knee) and the up-sampler adds them, so the
    // halo holds about intensity x levels x (value - threshold); the centre pixel, clipped to white,
    // keeps its own share.
    const double threshold = std::pow((0.8 + 0.055) / 1.055, 2.4);
    const double expected = 0.5 * 2.0 * (value - threshold);
    double halo = 0.0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            if (x != 48 || y != 48) halo += out.pixel(x, y).g;
    RecordProperty("haloEnergy", std::to_string(halo));
    RecordProperty("haloEnergyExpected", std::to_string(expected));
    EXPECT_GT(halo, 0.8 * expected) << "halo energy";
    EXPECT_LT(halo, 1.05 * expected) << "halo energy";
    for (glm::ivec2 d : {glm::ivec2(3, 0), glm::ivec2(-3, 0), glm::ivec2(0, 3), glm::ivec2(0, -3)})
        EXPECT_GT(out.pixel(48 + d.x, 48 + d.y).g, 0.01f) << "the halo reaches 3 pixels " << d.x << "," << d.y;
    EXPECT_NEAR(out.pixel(51, 48).g, out.pixel(45, 48).g, 0.35f * out.pixel(51, 48).g) << "roughly symmetric";
    EXPECT_LT(out.pixel(5, 5).g, 1e-3f) << "far away stays black";
    EXPECT_FLOAT_EQ(out.pixel(48, 48).g, 1.0f);
}

// --- FXAA --------------------------------------------------------------------------------------------

// How far a picture of the edge strays from the edge's true coverage of each pixel (16 x 16 samples),
// averaged over the pixels the edge crosses: a hard edge's stair steps are off by a quarter on average.
template <class Inside>
double edgeError(const Gfx::Image& image, Inside inside) {
    double error = 0.0;
    int count = 0;
    for (int y = 2; y < image.height - 2; ++y)
        for (int x = 2; x < image.width - 2; ++x) {
            int covered = 0;
            for (int j = 0; j < 16; ++j)
                for (int i = 0; i < 16; ++i) covered += inside(x + (i + 0.5f) / 16.0f, y + (j + 0.5f) / 16.0f);
            const double coverage = covered / 256.0;
            if (coverage <= 0.0 || coverage >= 1.0) continue;
            error += std::abs(image.pixel(x, y).g - coverage);
            ++count;
        }
    return count ? error / count : 0.0;
}

TEST_F(FxGpu, FXAASoftensTheStepsOfAHardSlantedEdge) {
    start(96, 64);
    // A white area below a line rising 1 in 3: aliased, a stair step every three columns. The target is
    // linear floats, so the white's coverage reads directly as the pixel value.
    const auto inside = [](float x, float y) { return y < x / 3.0f + 16.0f; };
    const auto edge = [&](int x, int y) {
        return inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1);
    };
    auto fxaa = add<FX::ModuleFXAA>("FXAA.shader");
    fxaa->enable = false;
    const Gfx::Image hard = run(picture(edge));
    fxaa->enable = true;
    fx->reset();
    const Gfx::Image smooth = run(picture(edge));
    const double before = edgeError(hard, inside);
    const double after = edgeError(smooth, inside);
    RecordProperty("edgeErrorBefore", std::to_string(before));
    RecordProperty("edgeErrorAfter", std::to_string(after));
    EXPECT_GT(before, 0.2) << "the hard edge";
    EXPECT_LT(after, 0.6 * before) << "error against the true coverage before " << before << ", after " << after;
    EXPECT_NEAR(smooth.pixel(10, 55).g, 0.0f, 1e-3f) << "flat areas stay as they were";
    EXPECT_NEAR(smooth.pixel(80, 5).g, 1.0f, 1e-3f);
}

// --- vignette ----------------------------------------------------------------------------------------

TEST_F(FxGpu, VignetteDarkensTheCornersByTheSetAmount) {
    start(64, 36);
    auto vignette = add<FX::ModuleVignette>();
    vignette->color = Color(0, 0, 0, 0.5f);
    vignette->exponent = 2.0f;
    const Gfx::Image out = run(picture([](int, int) { return Color(0.5f, 0.5f, 0.5f, 1); }));
    const auto want = [&](int x, int y) {
        const glm::vec2 uv((static_cast<float>(x) + 0.5f) / 64.0f, (static_cast<float>(y) + 0.5f) / 36.0f);
        const float d = std::min(glm::length(uv - 0.5f) * 1.41421356f, 1.0f);
        return 0.5f * (1.0f - 0.5f * d * d);
    };
    for (glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(63, 35), glm::ivec2(0, 35), glm::ivec2(32, 18), glm::ivec2(16, 9)})
        EXPECT_NEAR(out.pixel(p.x, p.y).r, want(p.x, p.y), 2e-3f) << p.x << "," << p.y;
    EXPECT_LT(out.pixel(0, 0).r, 0.27f) << "the corner loses about half";
    EXPECT_GT(out.pixel(32, 18).r, 0.499f) << "the centre keeps its value";
}

// --- region blur -------------------------------------------------------------------------------------

TEST_F(FxGpu, BlurSoftensOnlyItsRegion) {
    start(128, 72);
    auto blur = add<FX::ModuleBlur>("FXBlur.shader");
    blur->setRegion(0, {0.25f, 0.25f, 0.75f, 0.75f}, 6.0f);
    blur->setRegionNum(1);
    // One-pixel stripes: blurred they become an even grey.
    const auto stripes = [](int x, int) { return x % 2 ? Color(0.8f, 0.8f, 0.8f, 1) : Color(0.2f, 0.2f, 0.2f, 1); };
    const Gfx::Image out = run(picture(stripes), Gfx::Format::RGBA8);
    const auto contrast = [&](int x0, int y0) { return std::abs(out.pixel(x0 + 1, y0).g - out.pixel(x0, y0).g); };
    EXPECT_LT(contrast(64, 36), 0.05f) << "inside the region the stripes are blurred away";
    EXPECT_NEAR(out.pixel(64, 36).g, 0.5f, 0.12f) << "to about their mean";
    EXPECT_GT(contrast(10, 36), 0.4f) << "left of the region stays sharp";
    EXPECT_GT(contrast(64, 5), 0.4f) << "below the region stays sharp";
    EXPECT_GT(contrast(32, 18), 0.4f) << "the rounded corner is cut off";
    EXPECT_LT(contrast(40, 30), 0.05f) << "just inside the straight edge";
}

// --- clipping ----------------------------------------------------------------------------------------

TEST_F(FxGpu, ClippedStackAtHdKeepsTheUberResultOutsideTheRectangle) {
    start(1280, 720);
    auto proxyObject = scene.createObject("Proxy");
    proxyObject->transform().setPosition({0.0f, 0.0f, 5.0f});
    proxyObject->addComponent<XRP::RenderProxy>()->vs = {{-1.0f, -0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}};
    const glm::vec4 rect = XRP::RenderProxyMgr::calcRange(*camera);
    ASSERT_GT(rect.x, 0.05f);
    ASSERT_LT(rect.w, 0.95f);
    auto vignette = add<FX::ModuleVignette>();
    vignette->color = Color(0, 0, 0, 0.3f);
    auto fxaa = add<FX::ModuleFXAA>("FXAA.shader");
    fxaa->isClip = true;
    auto sharpen = add<FX::ModuleSharpen>("FXSharpen.shader");
    sharpen->isClip = true;
    // Stripes that sharpening and FXAA change wherever they draw.
    const auto stripes = [](int x, int y) { return ((x / 3 + y / 5) % 2) ? Color(0.9f, 0.8f, 0.7f, 1) : Color(0.1f, 0.2f, 0.3f, 1); };
    const Gfx::Image clipped = run(picture(stripes), Gfx::Format::RGBA8);
    fxaa->enable = false;
    sharpen->enable = false;
    fx->reset();
    const Gfx::Image uberOnly = run(picture(stripes), Gfx::Format::RGBA8);

    int outside = 0, insideChanged = 0, inside = 0;
    for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 1280; x += 3) {
            const glm::vec2 uv((x + 0.5f) / 1280.0f, (y + 0.5f) / 720.0f);
            const bool in = uv.x > rect.x + 0.01f && uv.x < rect.z - 0.01f && uv.y > rect.y + 0.01f && uv.y < rect.w - 0.01f;
            const bool out = uv.x < rect.x - 0.001f || uv.x > rect.z + 0.001f || uv.y < rect.y - 0.001f || uv.y > rect.w + 0.001f;
            const float diff = glm::length(glm::vec3(clipped.pixel(x, y)) - glm::vec3(uberOnly.pixel(x, y)));
            if (out) {
                ++outside;
                // The fill copies the uber result through the 8-bit sRGB temporary, the reference writes
                // it straight into the linear 8-bit target: up to 3 steps apart in the darks. A pass of
                // the writers here would change the stripes by a tenth or more.
                EXPECT_LT(diff, 4.0f / 255.0f) << "outside the rectangle at " << x << "," << y;
                if (diff >= 4.0f / 255.0f) return;
            } else if (in) {
                ++inside;
                insideChanged += diff > 2.0f / 255.0f;
            }
        }
    EXPECT_GT(outside, 1000);
    EXPECT_GT(insideChanged, inside / 4) << "the clipped writers drew inside";
}

}  // namespace
}  // namespace FxTest
