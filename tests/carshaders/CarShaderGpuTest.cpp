// The car shaders on the GLES device (Mesa llvmpipe): every variant of every pass builds, and small
// scenes drawn through the rendering layer show what each shader is for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "showroom/controller/CarLight.h"
#include "platform/core/PropertyId.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/Texture2D.h"
#include "tests/carshaders/CarShaders.h"
#include "LogCapture.h"
#include "tests/gpu/GpuFixture.h"
#include "showroom/xrp/SH9.h"

namespace CarShaderTest {
namespace {

using Platform::Color;
using Platform::Material;
using Platform::PropertyId;
using Platform::Gfx::Image;

int id(const char* name) { return PropertyId::of(name); }

// Mean colour of the pixels in [x0, x1) × [y0, y1) (bottom-left origin) for which `keep` holds.
glm::vec4 mean(const Image& image, int x0, int y0, int x1, int y1,
               const std::function<bool(const glm::vec4&)>& keep = [](const glm::vec4&) { return true; }) {
    // The range is half open, so neighbouring boxes share no pixels. Pixels refused by the filter
    // count neither in the sum nor in the divisor, which keeps the background from diluting the
    // mean.
    glm::vec4 sum(0.0f);
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto p = image.pixel(x, y);
            if (!keep(p)) continue;
            sum += p;
            ++count;
        }
    // With no pixel kept there is nothing to divide by, so each channel becomes -1. A drawn pixel
    // has no negative alpha, so a test can tell "nothing there" from "black" by the sign of alpha.
    return count ? sum / float(count) : glm::vec4(-1.0f);
}

// The Rec. 709 weights. They add up to 1, so a grey of 0.4 has luminance 0.4; alpha plays no part.
float luminance(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Gives each test a camera, a dim environment, one directional light and weak ambient light, all
// set as shader globals. A test changes what it needs, draws a single mesh into a cleared target
// and judges the pixels it reads back.
class CarShaderGpu : public GpuTest::GpuTest {
protected:
    void SetUp() override {
        GpuTest::GpuTest::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, not this one. Without
        // this check the lines below would go on with a device that was not set up.
        if (HasFatalFailure()) return;
        Platform::Screen::setSize(width, height);
        Platform::Graphics::setDevice(device.get());
        camera = scene.createObject("Camera")->addComponent<Platform::Camera>();
        camera->setFieldOfView(40.0f);
        // At 40 degrees of view and a distance of 2.6, the plane z = 0 shows 2.6 × tan 20° ≈ 0.946
        // units from the centre to the top edge. With a half height of 90 pixels that is about 95
        // pixels per unit, the scale behind the pixel positions in the tests below.
        camera->transform()->setPosition({0.0f, 0.0f, -2.6f});
        // A dark environment, the same in every direction and at every blur.
        environment = std::make_shared<Platform::Cubemap>(16, Platform::TextureFormat::RGBA8, true, "dim environment");
        fillCube(*environment, [](const glm::vec3&) { return Color(0.02f, 0.02f, 0.02f, 1.0f); });
        // Both reflection globals share one cubemap object. A test that refills the environment
        // through fillCube therefore changes what every car shader reflects, without binding
        // anything again.
        Platform::Shader::setGlobalTexture(id("_ReflMapDefault"), environment);
        Platform::Shader::setGlobalTexture(id("_ReflMapGlass"), environment);
        setLight({-1.0f, 0.4f, -0.8f}, Color(1.0f, 1.0f, 1.0f, 1.0f));
        setFlatAmbient(0.04f);
    }
    void TearDown() override {
        GpuTest::GpuTest::TearDown();
    }

    // Visits the texels of all six faces, turns each texel centre into a unit direction and stores
    // the colour the callback gives for it.
    static void fillCube(Platform::Cubemap& cube, const std::function<Color(const glm::vec3&)>& radiance) {
        const int n = cube.width();
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    // Direction of the texel; only its height matters to the environments used here.
                    const float s = (x + 0.5f) / n * 2.0f - 1.0f, t = (y + 0.5f) / n * 2.0f - 1.0f;
                    // The entries must follow the order of CubemapFace, because the loop index is
                    // cast to it. On a 16-texel face, x = 0 gives s = -0.9375 and x = 15 gives
                    // 0.9375. On the four side faces the height is -t, so row 0 looks highest.
                    const glm::vec3 dirs[6] = {{1, -t, -s}, {-1, -t, s}, {s, 1, t}, {s, -1, -t}, {s, -t, 1}, {-s, -t, -1}};
                    cube.setPixel(static_cast<Platform::CubemapFace>(face), x, y, radiance(glm::normalize(dirs[face])));
                }
        // One upload after the last texel; until then the new colours are only set on the cubemap
        // object.
        cube.apply();
    }
    static void setLight(const glm::vec3& towardsLight, const Color& color) {
        // A w of 0 marks a directional light, whose xyz is a direction towards the light and not a
        // position. It is normalised here, so callers may pass any non-zero vector.
        Platform::Shader::setGlobalVector(id("_WorldSpaceLightPos0"), glm::vec4(glm::normalize(towardsLight), 0.0f));
        Platform::Shader::setGlobalColor(id("_LightColor0"), color);
    }
    static void setSH(const std::vector<glm::vec4>& vectors) {
        // The vector at index i goes to the name at index i. The names jump from SH6 to SH9, so
        // the index is not the number in the name from the eighth entry on. The list may hold at
        // most ten vectors; a shorter one leaves the remaining globals as they were.
        static const char* names[] = {"SH0", "SH1", "SH2", "SH3", "SH4", "SH5", "SH6", "SH9", "SH10", "SH11"};
        for (std::size_t i = 0; i < vectors.size(); ++i) Platform::Shader::setGlobalVector(id(names[i]), vectors[i]);
    }
    static void setFlatAmbient(float value) {
        XRP::SH9 sh;
        sh.addSample({0, 1, 0}, glm::vec3(value), 4.0f * 3.14159265f);  // a constant term only after the next line
        // The one sample came from straight above and so also fed the directional terms, which
        // would light upward faces more. Clearing coefficients 1 to 8 before packing leaves the
        // constant term, the same for every normal.
        for (int i = 1; i < 9; ++i) sh.coefficients[i] = glm::vec3(0.0f);
        setSH(sh.pack(XRP::SHType::SH9_V));
    }

    // Returns null when the shader does not load, so callers assert on the result first. Each call
    // makes a new material, so properties and keywords set on one do not reach another.
    std::shared_ptr<Material> material(const char* file) {
        auto shader = loadCarShader(file);
        return shader ? std::make_shared<Material>(shader, file) : nullptr;
    }

    // Records clear, camera matrices and one mesh, runs the buffer and reads the screen back.
    // Since each call clears colour and depth first, an image does not depend on the draws before
    // it. For blended materials the clear colour is the scene behind them.
    Image draw(std::shared_ptr<Platform::Mesh> mesh, const glm::mat4& matrix, std::shared_ptr<Material> mat,
               const Color& clear = Color(0, 0, 0, 1)) {
        Platform::CommandBuffer cmd("car shader test");
        cmd.setRenderTarget(Platform::RenderTargetIdentifier::cameraTarget());
        cmd.clearRenderTarget(true, true, clear);
        cmd.setViewProjectionMatrices(camera->worldToCameraMatrix(), camera->projectionMatrix());
        cmd.drawMesh(std::move(mesh), matrix, std::move(mat));
        Platform::Graphics::executeCommandBuffer(cmd);
        return read(screen());
    }
    Image drawSphere(std::shared_ptr<Material> mat) {
        return draw(Platform::Primitives::sphere(48, 32), glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)), std::move(mat));
    }

    // A member, so it is already listening when SetUp and the test body load shaders; errors from
    // there also show up in a test's final check.
    TestSupport::LogCapture log;
    Platform::Scene scene;
    Platform::Camera* camera = nullptr;
    std::shared_ptr<Platform::Cubemap> environment;
};

// Sphere pixels: anything brighter than the black clear colour.
bool onSphere(const glm::vec4& p) { return p.r + p.g + p.b > 0.0f; }

TEST_F(CarShaderGpu, EveryVariantOfEveryPassBuilds) {
    std::vector<Platform::Gfx::GfxCommand> stream;
    int programs = 0;
    for (const auto& s : carShaders()) {
        auto shader = loadCarShader(s.file);
        ASSERT_TRUE(shader);
        // Each keyword is on or off, so k keywords give 2^k masks: three keywords mean masks 0 to
        // 7, eight programs per pass. The one is widened to 64 bits before the shift, as a plain
        // int would overflow from 31 keywords on.
        const std::uint64_t variants = std::uint64_t(1) << shader->keywords().size();
        for (int pass = 0; pass < shader->passCount(); ++pass)
            for (std::uint64_t mask = 0; mask < variants; ++mask, ++programs) shader->program(*device, stream, pass, mask);
    }
    run(stream);
    // Building is recorded into the stream and happens in run(), so the count is read afterwards.
    // It can match exactly because SetUp draws nothing and so causes no programs of its own.
    EXPECT_EQ(device->stats().programsBuilt, static_cast<std::uint64_t>(programs));
    for (const auto& d : device->diagnostics()) ADD_FAILURE() << d.message;
    expectNoDiagnostics = false;  // reported above
}

TEST_F(CarShaderGpu, PaintIsBrighterTowardsTheLightAndShowsItsColour) {
    auto paint = material("CarPaint.shader");
    ASSERT_TRUE(paint);
    paint->setColor("_Color", Color(0.7f, 0.05f, 0.04f, 1.0f));
    const Image image = drawSphere(paint);
    // The light comes from the left (-X), slightly above and from the camera's side.
    const glm::vec4 left = mean(image, 0, 0, width / 2 - 10, height, onSphere);
    const glm::vec4 right = mean(image, width / 2 + 10, 0, width, height, onSphere);
    // These two checks must come first. An empty right side would have luminance -1, and the
    // comparison below would then ask for more than -2 and pass with nothing drawn.
    ASSERT_GE(left.a, 0.0f) << "nothing drawn on the left";
    ASSERT_GE(right.a, 0.0f) << "nothing drawn on the right";
    EXPECT_GT(luminance(left), 2.0f * luminance(right)) << "left " << luminance(left) << ", right " << luminance(right);
    EXPECT_GT(left.r, 2.0f * left.g) << "the paint colour dominates the lit side";
    // The sphere covers the centre and leaves the corners to the clear colour.
    EXPECT_TRUE(onSphere(image.pixel(width / 2, height / 2)));
    EXPECT_FALSE(onSphere(image.pixel(2, 2)));
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(CarShaderGpu, BothSHLayoutsGiveTheSameAmbient) {
    // Blue sky above, brown ground below, no direct light, a black environment.
    setLight({0, 1, 0}, Color(0, 0, 0, 1));
    // With the direct light black as well, the ambient term is the one source of light left, so
    // any difference between the two images comes from how the SH vectors are packed and read.
    fillCube(*environment, [](const glm::vec3&) { return Color(0, 0, 0, 1); });
    XRP::SH9 sh;
    for (int i = 0; i < 400; ++i) {
        // Spreads 400 directions evenly over the sphere: equal steps in height cover equal areas,
        // and the golden angle turns each sample away from the last. Heights run from 0.9975 down
        // to -0.9975, 200 above the horizon and 200 below, and each sample weighs 4π / 400.
        const float z = 1.0f - 2.0f * (i + 0.5f) / 400.0f, phi = 2.399963f * static_cast<float>(i);
        const float r = std::sqrt(1.0f - z * z);
        const glm::vec3 d(r * std::cos(phi), z, r * std::sin(phi));
        sh.addSample(d, d.y > 0 ? glm::vec3(0.2f, 0.4f, 0.9f) : glm::vec3(0.35f, 0.22f, 0.1f), 4.0f * 3.14159265f / 400.0f);
    }
    auto metal = material("CarMetal.shader");
    ASSERT_TRUE(metal);
    // A pure metal has no diffuse reflection, so ambient light would hardly show on it.
    metal->setFloat("_Metallic", 0.0f);
    metal->setColor("_Color", Color(0.8f, 0.8f, 0.8f, 1.0f));

    setSH(sh.pack(XRP::SHType::SH9_V));
    const Image packedV = drawSphere(metal);
    setSH(sh.pack(XRP::SHType::SH9_RGB));
    // Keyword and vectors must change together, since the keyword tells the shader which layout it
    // is reading. The keyword is global, so it is switched off again right after the draw; left
    // on, later draws would read the other layout wrongly.
    Platform::Shader::enableKeyword("SH9_RGB");
    const Image packedRGB = drawSphere(metal);
    Platform::Shader::disableKeyword("SH9_RGB");

    float worst = 0.0f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const glm::vec4 d = glm::abs(packedV.pixel(x, y) - packedRGB.pixel(x, y));
            worst = std::max({worst, d.r, d.g, d.b});
        }
    // Allows two steps of an 8-bit channel, about 0.008, for rounding in the two different sums.
    // The black background is equal in both images and adds nothing.
    EXPECT_LE(worst, 2.0f / 255.0f);
    // The rows next to the poles, whose normals point most steeply up and down.
    const glm::vec4 top = mean(packedV, width / 2 - 20, height - 12, width / 2 + 20, height - 2, onSphere);
    const glm::vec4 bottom = mean(packedV, width / 2 - 20, 2, width / 2 + 20, 12, onSphere);
    EXPECT_GT(top.b, top.r) << "the upper half faces the blue sky";
    EXPECT_GT(bottom.r, bottom.b) << "the lower half faces the brown ground";
}

TEST_F(CarShaderGpu, HighlightTwinTintsThePart) {
    auto paint = material("CarPaint.shader");
    ASSERT_TRUE(paint);
    const glm::vec4 plain = mean(drawSphere(paint), 0, 0, width, height, onSphere);
    // A copy, so the highlight is set on the twin while the source material keeps its default of
    // 0, and any colour change comes from that one property.
    auto twin = std::make_shared<Material>(*paint);
    twin->setInt("Highlight", 1);
    const glm::vec4 highlighted = mean(drawSphere(twin), 0, 0, width, height, onSphere);
    EXPECT_GT(highlighted.b, plain.b + 0.1f) << "towards the blue highlight colour";
}

TEST_F(CarShaderGpu, TyrePressureWarningGlowsRed) {
    auto tyre = material("CarRubber.shader");
    ASSERT_TRUE(tyre);
    // The black "no warning" value comes first and gives the baseline. The same material then gets
    // the warning colour, so the rise in red is due to _FXColor alone.
    tyre->setColor("_FXColor", Color(0, 0, 0, 1));
    const glm::vec4 normal = mean(drawSphere(tyre), 0, 0, width, height, onSphere);
    tyre->setColor("_FXColor", Color(1, 0.05f, 0.05f, 0.83f));
    const glm::vec4 warning = mean(drawSphere(tyre), 0, 0, width, height, onSphere);
    EXPECT_LT(normal.r, 0.2f) << "dark rubber";
    EXPECT_GT(warning.r, normal.r + 0.4f);
    EXPECT_LT(warning.g, 0.3f);
}

struct GradientCase {
    const char* name;
    float ratio;
    bool leftLit;
    bool rightLit;
};

// The base fixture is already a gtest test class, so only the parameter interface is added;
// deriving from TestWithParam would bring in a second copy of that class.
class GradientLight : public CarShaderGpu, public ::testing::WithParamInterface<GradientCase> {};

TEST_P(GradientLight, FillsAlongTheStripUpToTheRatio) {
    auto strip = material("CarLightGradient.shader");
    ASSERT_TRUE(strip);
    // The fill ratio travels in alpha, next to the colour in rgb.
    strip->setColor("_EmissionColor", Color(1.0f, 0.5f, 0.0f, GetParam().ratio));
    // A quad facing the camera, uv.x growing to the right.
    const Image image = draw(Platform::Primitives::quad(), glm::scale(glm::mat4(1.0f), glm::vec3(1.6f, 0.6f, 1.0f)), strip);
    // The quad is 1.6 units wide, about 76 pixels to each side. This box covers u from about 0.11
    // to 0.30 and the right one from 0.70 to 0.89, so a ratio of 0.5 lies clearly between them and
    // lights the left box alone.
    const float left = mean(image, width / 2 - 60, height / 2 - 10, width / 2 - 30, height / 2 + 10).r;
    const float right = mean(image, width / 2 + 30, height / 2 - 10, width / 2 + 60, height / 2 + 10).r;
    EXPECT_EQ(left > 0.5f, GetParam().leftLit) << left;
    EXPECT_EQ(right > 0.5f, GetParam().rightLit) << right;
}

INSTANTIATE_TEST_SUITE_P(Car, GradientLight,
                         ::testing::Values(GradientCase{"Off", 0.0f, false, false}, GradientCase{"Half", 0.5f, true, false},
                                           GradientCase{"On", 1.0f, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LampCase {
    const char* name;
    const char* file;
    bool emission;
};

class Lamp : public CarShaderGpu, public ::testing::WithParamInterface<LampCase> {};

// The car's own light switching, on each of the four paths: on glows in the on colour, off is dark.
TEST_P(Lamp, SwitchedOnByTheCarGlowsAndOffIsDark) {
    Controller::CarLight light;
    light.mat = material(GetParam().file);
    ASSERT_TRUE(light.mat);
    if (GetParam().emission) light.mat->enableKeyword("EMISSION");
    light.colorOff = Color(0.05f, 0.01f, 0.01f, 1.0f);
    light.colorOn = Color(2.0f, 0.3f, 0.1f, 1.0f);
    // Comes after the keyword and both colours are in place, because the path is chosen from the
    // material as it is at this moment.
    light.setup();
    const auto quad = Platform::Primitives::quad();
    const glm::mat4 matrix = glm::scale(glm::mat4(1.0f), glm::vec3(1.2f, 0.6f, 1.0f));
    light.setRatio(1.0f);
    const glm::vec4 on = mean(draw(quad, matrix, light.mat), width / 2 - 20, height / 2 - 10, width / 2 + 20, height / 2 + 10);
    // Switches the same lamp off after it was on, which shows that the earlier on colour does not
    // linger in the material.
    light.setRatio(0.0f);
    const glm::vec4 off = mean(draw(quad, matrix, light.mat), width / 2 - 20, height / 2 - 10, width / 2 + 20, height / 2 + 10);
    EXPECT_GT(on.r, 0.9f) << "on";
    EXPECT_GT(on.r, on.b + 0.3f) << "in the on colour";
    EXPECT_LT(off.r, 0.3f) << "off";
}

INSTANTIATE_TEST_SUITE_P(Car, Lamp,
                         ::testing::Values(LampCase{"EmissionColor", "CarLight.shader", true}, LampCase{"Color", "CarLight.shader", false},
                                           LampCase{"BaseColor", "CarLightBaseColor.shader", false},
                                           LampCase{"Gradient", "CarLightGradient.shader", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarShaderGpu, GlassLetsTheSceneThroughDimmedAndIsDarkerThanPaint) {
    auto glass = material("CarGlass.shader");
    auto paint = material("CarPaint.shader");
    ASSERT_TRUE(glass && paint);
    const auto quad = Platform::Primitives::quad();
    const glm::mat4 matrix = glm::scale(glm::mat4(1.0f), glm::vec3(1.2f, 1.2f, 1.0f));
    auto centre = [&](const Image& image) { return luminance(mean(image, width / 2 - 10, height / 2 - 10, width / 2 + 10, height / 2 + 10)); };
    const float overWhite = centre(draw(quad, matrix, glass, Color(1, 1, 1, 1)));
    // Default opacity 0.6: 40 % of the scene behind, plus a little tint and reflection.
    EXPECT_GT(overWhite, 0.35f);
    EXPECT_LT(overWhite, 0.5f);
    // Over black nothing shines through, so what remains is the glass's own tint and reflection.
    // The paint is measured in the same pose and light, which makes the two comparable.
    const float overBlack = centre(draw(quad, matrix, glass));
    const float painted = centre(draw(quad, matrix, paint));
    EXPECT_LT(overBlack, 0.5f * painted) << "car glass reads darker than the paint";
}

TEST_F(CarShaderGpu, GroundShadowDarkensTheCentreAndGrowsWithScale) {
    auto shadow = material("CarShadow.shader");
    ASSERT_TRUE(shadow);
    const auto quad = Platform::Primitives::quad();
    const glm::mat4 big = glm::scale(glm::mat4(1.0f), glm::vec3(1.6f, 1.6f, 1.0f));
    const Color white(1, 1, 1, 1);
    auto darkness = [&](const Image& image, int dx) { return 1.0f - image.pixel(width / 2 + dx, height / 2).r; };
    // Width of the shadow along the centre row, where it is at least half as dark as at the centre.
    auto extent = [&](const Image& image) {
        int count = 0;
        // The comparison yields 0 or 1 and is added to the count. The threshold is half of the
        // image's own centre darkness, so a shadow that is paler overall is not taken for a
        // narrower one.
        for (int x = 0; x < width; ++x) count += 1.0f - image.pixel(x, height / 2).r > 0.5f * darkness(image, 0);
        return count;
    };
    // Drawn before _Scale and _Pow are set, so it shows the shader's defaults, the resting shadow.
    const Image resting = draw(quad, big, shadow, white);
    shadow->setFloat("_Scale", 1.3f);
    shadow->setFloat("_Pow", 0.5f);
    const Image spread = draw(quad, big, shadow, white);
    EXPECT_GT(darkness(resting, 0), 0.6f) << "dark under the car";
    // The quad reaches 76 pixels from the centre, the resting footprint with its soft edge 67.
    EXPECT_LT(darkness(resting, 72), 0.05f) << "nothing outside the footprint";
    // Asks for 15 % more width where _Scale grew by 30 %, leaving room for the softer edge that
    // the changed _Pow brings.
    EXPECT_GT(extent(spread), extent(resting) * 1.15f) << "the larger shadow reaches further";
}

TEST_F(CarShaderGpu, PlateShowsTheAtlasCellsThatTextXAndTextYName) {
    // An atlas of 8 × 9 cells of 8 pixels, all empty but the cell in column 3, row 5 (row 0 at the top).
    auto atlas = std::make_shared<Platform::Texture2D>(64, 72, Platform::TextureFormat::RGBA8, false, "atlas");
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 64; ++x) {
            // Pixel rows count from the bottom but atlas rows from the top, hence the 8 - y / 8.
            // Row 5 is y / 8 = 3, so the ink fills x 24 to 31 and y 24 to 31.
            const bool ink = x / 8 == 3 && 8 - y / 8 == 5;
            atlas->setPixel(x, y, ink ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1));
        }
    atlas->apply();
    auto plate = material("CarNumberPlate.shader");
    ASSERT_TRUE(plate);
    plate->setTexture("_GlyphTex", atlas);
    // Light from the camera's side meets the whole plate at one angle, so brightness differences
    // between positions come from the glyphs and not from shading.
    setLight({0, 0, -1}, Color(1, 1, 1, 1));

    // Positions 0 and 5 show the inked cell; the others cell 71, which is empty.
    std::vector<float> xs(9, 7.0f), ys(9, 8.0f);
    xs[0] = ys[0] = 0.0f;
    // Entry 0 is unused, so entries 1 and 6 belong to positions 0 and 5. Column 3 and row 5
    // together name the inked cell.
    xs[1] = xs[6] = 3.0f;
    ys[1] = ys[6] = 5.0f;
    Platform::Shader::setGlobalFloatArray(id("textX"), xs);
    Platform::Shader::setGlobalFloatArray(id("textY"), ys);
    const Image image = draw(Platform::Primitives::quad(), glm::scale(glm::mat4(1.0f), glm::vec3(2.4f, 0.8f, 1.0f)), plate);

    // The text runs over u 0.05 … 0.95 (x 57 … 262) in 8.5 character widths, a gap after the second.
    auto glyph = [&](int position) {
        const float start = position < 2 ? position : position + 0.5f;
        // Example for position 5: it starts at 5.5 because of the gap, its centre is at 6, so u =
        // 0.05 + 0.9 × 6 / 8.5 ≈ 0.685. The plate is 2.4 × 95 = 228 pixels wide, which puts the
        // centre about 42 pixels right of the middle. A character is some 24 pixels wide, so the
        // 12-pixel box stays inside it.
        const float u = 0.05f + 0.9f * (start + 0.5f) / 8.5f;
        const int x = static_cast<int>(std::lround(width / 2 + (u - 0.5f) * 2.4f * 95.0f));
        return luminance(mean(image, x - 6, 80, x + 6, 100));
    };
    // Position 3 shows an empty cell and serves as the reference for bare paper, which is why the
    // loop at the end leaves it out. White ink in the atlas comes out dark on the plate.
    const float paper = glyph(3);
    EXPECT_GT(paper, 0.3f) << "the plate is lit";
    EXPECT_LT(glyph(0), 0.3f * paper);
    EXPECT_LT(glyph(5), 0.3f * paper);
    for (int position : {1, 2, 4, 6, 7}) EXPECT_GT(glyph(position), 0.8f * paper) << "position " << position;
}

TEST_F(CarShaderGpu, BackgroundIsBrightestAtTheHorizon) {
    auto background = material("CarBackground.shader");
    ASSERT_TRUE(background);
    // The pipeline's background draw: the clip-space full-screen triangle.
    auto triangle = std::make_shared<Platform::Mesh>("triangle");
    // Corners at 3 make this one triangle cover the whole clip-space square from -1 to 1; the
    // parts outside are clipped. The points are already in clip space, so the model matrix stays
    // the identity.
    triangle->setVertices({{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}});
    triangle->setIndices({0, 1, 2});
    // With 90 degrees the top and bottom edges look 45 degrees up and down, while the centre looks
    // level, so one image holds sky, horizon and floor.
    camera->setFieldOfView(90.0f);
    const Image image = draw(triangle, glm::mat4(1.0f), background);
    const float horizon = luminance(image.pixel(width / 2, height / 2));
    EXPECT_GT(horizon, luminance(image.pixel(width / 2, height - 2)) + 0.1f);
    EXPECT_GT(horizon, luminance(image.pixel(width / 2, 1)) + 0.1f);
    EXPECT_GT(luminance(image.pixel(width / 2, height - 2)), luminance(image.pixel(width / 2, 1)))
        << "the top is lighter than the floor";
}


// The standard (glTF metallic-roughness) shader: the metal reflects the environment's colour while a rough
// dielectric of the same base colour shows its own; back faces are drawn only when double-sided; the
// alpha cut-off; each texture's uv transform; vertex colours; the emission switch; the normal map.
class StandardShader : public CarShaderGpu {
protected:
    void SetUp() override {
        CarShaderGpu::SetUp();
        if (HasFatalFailure()) return;
        standard = material("CarStandard.shader");
        ASSERT_TRUE(standard);
    }
    // Averages a 16 × 16 box without a filter, so uncovered pixels count as the black clear
    // colour. That is why a culled or fully discarded quad measures exactly 0.
    float centre(const Image& image) { return luminance(mean(image, width / 2 - 8, height / 2 - 8, width / 2 + 8, height / 2 + 8)); }
    glm::vec4 centreColour(const Image& image) { return mean(image, width / 2 - 8, height / 2 - 8, width / 2 + 8, height / 2 + 8); }
    // Draws the material in its current state, so each call shows the properties and keywords set
    // just before it. The turn is applied after the scaling, and without a mesh argument every
    // call gets a new quad.
    Image drawQuad(const glm::mat4& turn = glm::mat4(1.0f), std::shared_ptr<Platform::Mesh> mesh = Platform::Primitives::quad()) {
        return draw(std::move(mesh), turn * glm::scale(glm::mat4(1.0f), glm::vec3(1.2f, 1.2f, 1.0f)), standard);
    }
    std::shared_ptr<Material> standard;
};

TEST_F(StandardShader, MetalReflectsTheSkyAndADielectricShowsItsOwnColour) {
    fillCube(*environment, [](const glm::vec3&) { return Color(0.1f, 0.3f, 0.9f, 1.0f); });
    // No direct light, so the metal's colour can come only from the blue environment and the
    // ambient term.
    setLight({-1.0f, 0.4f, -0.8f}, Color(0.0f, 0.0f, 0.0f, 1.0f));
    standard->setColor("_Color", Color(0.9f, 0.9f, 0.9f, 1.0f));
    standard->setFloat("_Metallic", 1.0f);
    standard->setFloat("_Smoothness", 0.8f);
    const glm::vec4 metal = centreColour(drawSphere(standard));
    EXPECT_GT(metal.b, 2.0f * metal.r) << "the metal shows the blue sky";
    standard->setFloat("_Metallic", 0.0f);
    standard->setFloat("_Smoothness", 0.0f);
    // Raises white ambient light for the dielectric half of the test. The environment is still
    // blue and a dielectric reflects a little of it, so blue may exceed red, but by less than
    // half.
    setFlatAmbient(0.5f);
    const glm::vec4 rough = centreColour(drawSphere(standard));
    EXPECT_LT(rough.b, 1.5f * rough.r) << "a rough white dielectric stays near white under white ambient light";
    EXPECT_GT(rough.r, 0.1f);
}

TEST_F(StandardShader, BackFacesOnlyWhenDoubleSided) {
    // Half a turn about the vertical axis shows the camera the quad's back while its outline stays
    // the same.
    const glm::mat4 away = glm::rotate(glm::mat4(1.0f), glm::pi<float>(), glm::vec3(0, 1, 0));
    setFlatAmbient(0.5f);
    EXPECT_GT(centre(drawQuad()), 0.05f) << "the front face is drawn";
    EXPECT_EQ(centre(drawQuad(away)), 0.0f) << "a single-sided back face is not";
    standard->setFloat("_DoubleSided", 1.0f);
    EXPECT_GT(centre(drawQuad(away)), 0.05f) << "a double-sided back face is, lit from its own side";
}

TEST_F(StandardShader, AlphaCutOffDiscardsBelowTheCutOff) {
    setFlatAmbient(0.5f);
    // Alpha 0.3 sits between the two cut-offs used below: under 0.5 the quad is discarded, over
    // 0.2 it is kept. The first draw has the keyword off and shows that the cut-off alone does
    // nothing.
    standard->setColor("_Color", Color(1, 1, 1, 0.3f));
    standard->setFloat("_Cutoff", 0.5f);
    EXPECT_GT(centre(drawQuad()), 0.05f) << "without ALPHATEST_ON alpha is ignored";
    standard->enableKeyword("ALPHATEST_ON");
    EXPECT_EQ(centre(drawQuad()), 0.0f);
    standard->setFloat("_Cutoff", 0.2f);
    EXPECT_GT(centre(drawQuad()), 0.05f);
}

TEST_F(StandardShader, EachTextureFollowsItsUvRows) {
    setFlatAmbient(0.5f);
    // Left half red, right half green.
    auto texture = std::make_shared<Platform::Texture2D>(2, 1, Platform::TextureFormat::RGBA8, false, "halves");
    // Linear filtering would blend red into green around the middle of a texture two texels wide;
    // point sampling keeps the halves pure.
    texture->setFilterMode(Platform::FilterMode::Point);
    texture->setPixel(0, 0, Color(1, 0, 0, 1));
    texture->setPixel(1, 0, Color(0, 1, 0, 1));
    texture->apply();
    standard->setTexture("_MainTex", texture);
    const Image plain = drawQuad();
    const glm::vec4 left = mean(plain, 10, 10, width / 2 - 10, height - 10, onSphere);
    // u' = 1 - u mirrors the texture across the quad.
    standard->setVector("_MainTex_UVX", glm::vec4(-1, 0, 1, 0));
    const glm::vec4 mirrored = mean(drawQuad(), 10, 10, width / 2 - 10, height - 10, onSphere);
    // Asks only that the dominant colour changes sides, so the test does not depend on which half
    // of the quad shows red at first.
    EXPECT_NE(left.r > left.g, mirrored.r > mirrored.g) << "left " << left.r << "," << left.g << " mirrored " << mirrored.r << "," << mirrored.g;
    // The second uv set: all of it at u = 0.75 picks the green half everywhere.
    auto mesh = Platform::Primitives::quad();
    // With the same coordinate at each vertex, interpolation gives 0.75 across the whole quad.
    // That lies in the second texel, which spans 0.5 to 1.
    mesh->setUV2(std::vector<glm::vec2>(mesh->vertexCount(), glm::vec2(0.75f, 0.5f)));
    standard->setVector("_MainTex_UVX", glm::vec4(1, 0, 0, 1));
    const glm::vec4 second = centreColour(drawQuad(glm::mat4(1.0f), mesh));
    EXPECT_GT(second.g, 4.0f * second.r);
}

TEST_F(StandardShader, VertexColoursTintAndEmissionGlowsOnlyWhenSwitchedOn) {
    setFlatAmbient(0.5f);
    auto mesh = Platform::Primitives::quad();
    mesh->setColors(std::vector<Color>(mesh->vertexCount(), Color(0, 1, 0, 1)));
    const glm::vec4 tinted = centreColour(drawQuad(glm::mat4(1.0f), mesh));
    EXPECT_GT(tinted.g, 4.0f * tinted.r + 0.01f);
    // A black base colour takes the diffuse light away, so strong red in the next two draws can
    // come from nothing but the emission.
    standard->setColor("_Color", Color(0, 0, 0, 1));
    standard->setColor("_EmissionColor", Color(2, 0, 0, 1));
    EXPECT_LT(centreColour(drawQuad()).r, 0.05f) << "emission stays off without EMISSION";
    standard->enableKeyword("EMISSION");
    EXPECT_GT(centreColour(drawQuad()).r, 0.9f);
}

TEST_F(StandardShader, SheenBrightensTheSilhouette) {
    setFlatAmbient(0.3f);
    standard->setColor("_Color", Color(0.05f, 0.05f, 0.05f, 1.0f));
    standard->setFloat("_Smoothness", 0.0f);
    // The sphere's rim: a ring between 80 % and 95 % of its radius on screen.
    const auto radius = [&](const Image& image) {
        float r = 0.0f;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (onSphere(image.pixel(x, y))) r = std::max(r, glm::length(glm::vec2(x - width / 2, y - height / 2)));
        return r;
    };
    const auto ring = [&](const Image& image) {
        const float outer = radius(image);
        glm::vec4 sum(0.0f);
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto p = image.pixel(x, y);
                const float r = glm::length(glm::vec2(x - width / 2, y - height / 2));
                // Stops at 95 % of the radius to keep clear of the outline itself, and starts at
                // 80 %, where the surface already turns away from the camera.
                if (onSphere(p) && r > 0.8f * outer && r < 0.95f * outer) sum += p, ++count;
            }
        return count ? luminance(sum / float(count)) : -1.0f;
    };
    const Image plain = drawSphere(standard);
    standard->setColor("_SheenColor", Color(1, 1, 1, 1));
    const Image sheen = drawSphere(standard);
    EXPECT_GT(ring(sheen), ring(plain) + 0.02f) << "plain " << ring(plain) << ", sheen " << ring(sheen);
    // The other half of the claim: a sheen that brightened everything would pass the ring check
    // but fail here.
    EXPECT_LT(std::abs(centre(sheen) - centre(plain)), 0.02f) << "the sheen leaves the facing part as it was";
}

TEST_F(StandardShader, NormalMapTiltsTheShading) {
    setFlatAmbient(0.0f);
    // The light comes from the left and from the camera's side: a normal tilted towards it is brighter.
    auto mesh = Platform::Primitives::quad();
    // The map stores normals relative to the surface's tangent frame, so the quad needs tangents
    // before the shader can turn them into world directions.
    mesh->recalculateTangents();
    standard->setFloat("_Smoothness", 0.0f);
    const float flat = centre(drawQuad(glm::mat4(1.0f), mesh));
    for (float tilt : {-1.0f, 1.0f}) {
        auto normals = std::make_shared<Platform::Texture2D>(1, 1, Platform::TextureFormat::RGBA8, false, "tilted");
        // A channel c decodes to 2c - 1, so tilt 1 stores (0.9, 0.5, 0.8) and means (0.8, 0, 0.6),
        // a vector of length 1; tilt -1 mirrors x to -0.8.
        normals->setPixel(0, 0, Color(0.5f + 0.4f * tilt, 0.5f, 0.8f, 1));
        normals->apply();
        standard->setTexture("_BumpMap", normals);
        standard->enableKeyword("NORMALMAP");
        const float tilted = centre(drawQuad(glm::mat4(1.0f), mesh));
        // The size of the change is compared, not its sign. The flat normal meets the light with a
        // cosine of about 0.60; tilted towards it the cosine is about 0.95, tilted away it drops
        // below zero and the direct light is gone. Either way the change is far above 10 %.
        EXPECT_GT(std::abs(tilted - flat), 0.1f * flat) << "tilt " << tilt << ": flat " << flat << ", tilted " << tilted;
    }
}

}  // namespace
}  // namespace CarShaderTest
