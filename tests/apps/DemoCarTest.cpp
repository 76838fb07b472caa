// Each built-in demo car, loaded through the loader from the loopback server and drawn by the car
// pipeline at 320x180 on llvmpipe, is a car and not an empty or broken frame: its silhouette (where the
// frame differs from the frame without the car) covers a plausible part of the picture and most of its
// centre, the paint region shows the paint's colour, the glass is clear (what lies behind it shows
// through, with the car's filtered sky reflected on it), and the background differs from the car.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "apps/preview/PreviewSession.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller_app/LoaderOuterController.h"
#include "platform/core/Transform.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyId.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/gles/GlesDevice.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/Texture.h"
#include "showroom/xrp/ReflectionSystem.h"

namespace AppsTest {
namespace {

namespace fs = std::filesystem;
using Showroom::Preview::PreviewSession;

constexpr int width = 320;
constexpr int height = 180;
constexpr float frameTime = 1.0f / 30.0f;
// Per-channel difference (0..1) from the car-less frame above which a pixel belongs to what was drawn;
// well above llvmpipe's noise-free output and the background's gradient steps.
constexpr float drawnThreshold = 0.04f;

class DemoCarTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        Platform::Log::setConsoleOutput(false);
        std::string error;
        Platform::Gfx::Gles::GlesDeviceConfig config;
        config.screenSize = {width, height};
        device = Platform::Gfx::Gles::GlesDevice::create(config, error);
        ASSERT_TRUE(device) << error;
        session = std::make_unique<PreviewSession>();
        PreviewSession::Setup setup;
        setup.car = GetParam();
        setup.bundleFolder = SHOWROOM_DEMO_BUNDLE_DIR;
        setup.out = &printed;
        setup.module.cacheFolder = root / "cache";
        // Main's persisted settings (the default scene) from a folder of its own, not the user's.
        setup.module.dataFolder = root / "data";
        ASSERT_TRUE(session->start(*device, setup, error)) << error;
        ASSERT_TRUE(session->loadCar(120.0f, error)) << error << "\n" << printed.str();
    }
    void TearDown() override {
        session.reset();
        device.reset();
        fs::remove_all(root);
    }

    std::vector<Platform::MeshRenderer*> renderers() const {
        return session->loader().goCar()->getComponentsInChildren<Platform::MeshRenderer>(true);
    }
    // The renderer's material for one of the car's roles: the material the bundle names `role`
    // ("Paint", "Glass"), or one drawn with the role's car shader.
    static std::shared_ptr<Platform::Material> materialFor(Platform::MeshRenderer& r, const std::string& role) {
        for (const auto& m : r.sharedMaterials())
            if (m && (m->name() == role || (m->shader() && m->shader()->name() == "Showroom/Car/" + role))) return m;
        return nullptr;
    }
    static bool uses(Platform::MeshRenderer& r, const std::string& role) { return materialFor(r, role) != nullptr; }
    // The colour of the car's paint material, as the car set it.
    glm::vec3 paintColour() const {
        for (auto* r : renderers())
            if (auto m = materialFor(*r, "Paint")) {
                const Platform::Color c = m->getColor(Platform::PropertyId::of("_Color"));
                return {c.r, c.g, c.b};
            }
        ADD_FAILURE() << "the car has no paint";
        return glm::vec3(0.0f);
    }
    // Live frames until the reflection refresh and the camera have settled, then the picture.
    Platform::Gfx::Image frame(const std::string& name) {
        CarRP::CarPipeline::startRender(1.0f);
        EXPECT_TRUE(session->settle(frameTime)) << "the preview did not settle";
        std::string error;
        const fs::path png = root / (name + ".png");
        EXPECT_TRUE(session->saveFrame(png, error)) << error;
        return Platform::Gfx::Image::load(png, error);
    }
    // Draws only the renderers `keep` accepts (all of them for an empty function) and returns the frame.
    Platform::Gfx::Image frameWith(const std::string& name, const std::function<bool(Platform::MeshRenderer&)>& keep) {
        std::vector<std::pair<Platform::MeshRenderer*, bool>> saved;
        for (auto* r : renderers()) {
            saved.emplace_back(r, r->enabled());
            if (keep && !keep(*r)) r->setEnabled(false);
        }
        auto image = frame(name);
        for (auto& [r, on] : saved) r->setEnabled(on);
        return image;
    }

    const fs::path root = fs::temp_directory_path() / ("apps-demo-test-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::ostringstream printed;
    std::unique_ptr<Platform::Gfx::Gles::GlesDevice> device;
    std::unique_ptr<PreviewSession> session;
};

bool differs(const glm::vec4& a, const glm::vec4& b) {
    const glm::vec3 d = glm::abs(glm::vec3(a) - glm::vec3(b));
    return std::max({d.x, d.y, d.z}) > drawnThreshold;
}

float luminance(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Where `image` differs from `background`.
std::vector<bool> mask(const Platform::Gfx::Image& image, const Platform::Gfx::Image& background) {
    std::vector<bool> m(std::size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) m[std::size_t(y * width + x)] = differs(image.pixel(x, y), background.pixel(x, y));
    return m;
}

float coverage(const std::vector<bool>& m, int x0, int y0, int x1, int y1) {
    int in = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) in += m[std::size_t(y * width + x)] ? 1 : 0;
    return float(in) / float((x1 - x0) * (y1 - y0));
}

glm::vec3 meanOver(const Platform::Gfx::Image& image, const std::vector<bool>& m, int& count) {
    glm::vec3 sum(0.0f);
    count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (m[std::size_t(y * width + x)]) {
                sum += glm::vec3(image.pixel(x, y));
                ++count;
            }
    return count ? sum / float(count) : sum;
}

TEST_P(DemoCarTest, IsACarOnItsBackground) {
    const auto full = frameWith("full", {});
    session->loader().goCar()->setActive(false);
    const auto empty = frame("background");
    session->loader().goCar()->setActive(true);
    const auto paintOnly = frameWith("paint", [](Platform::MeshRenderer& r) { return uses(r, "Paint"); });
    const auto glassOnly = frameWith("glass", [](Platform::MeshRenderer& r) { return uses(r, "Glass"); });
    ASSERT_FALSE(full.empty());
    ASSERT_EQ(full.width, width);
    ASSERT_EQ(full.height, height);

    // The silhouette: a plausible share of the picture, most of its middle, not the border.
    const auto car = mask(full, empty);
    const float all = coverage(car, 0, 0, width, height);
    EXPECT_GT(all, 0.10f) << "the car covers too little of the frame";
    EXPECT_LT(all, 0.85f) << "the car covers nearly all of the frame";
    EXPECT_GT(coverage(car, width * 3 / 8, height * 3 / 8, width * 5 / 8, height * 5 / 8), 0.6f) << "the middle is not the car";
    EXPECT_LT(coverage(car, 0, 0, width, 4), 0.5f) << "the car reaches across the top edge";

    // The visible paint (drawn when only the paint is, and not covered by nearer parts in the full
    // frame) shows the paint's colour: its strongest channel, and a hue near the paint's.
    std::vector<bool> visiblePaint = mask(paintOnly, empty);
    const std::vector<bool> coveredPaint = mask(full, paintOnly);
    for (std::size_t i = 0; i < visiblePaint.size(); ++i) visiblePaint[i] = visiblePaint[i] && !coveredPaint[i];
    int paintCount = 0;
    const glm::vec3 paint = meanOver(full, visiblePaint, paintCount);
    ASSERT_GT(paintCount, width * height / 50) << "hardly any paint is visible";
    const glm::vec3 expected = paintColour();
    const auto strongest = [](const glm::vec3& c) { return c.r >= c.g && c.r >= c.b ? 0 : (c.g >= c.b ? 1 : 2); };
    EXPECT_EQ(strongest(paint), strongest(expected)) << "paint region mean " << paint.r << ", " << paint.g << ", " << paint.b;
    const glm::vec3 p = glm::normalize(paint);
    const glm::vec3 e = glm::normalize(expected);
    EXPECT_GT(glm::dot(p, e), 0.85f) << "paint region mean " << paint.r << ", " << paint.g << ", " << paint.b;

    // The glass is clear: where it is, the frame shows what lies behind it (the cabin, the far side, the
    // background) nearly as bright as without the glass, with the sky's reflection on top.
    const auto withoutGlass = frameWith("behind glass", [](Platform::MeshRenderer& r) { return !uses(r, "Glass"); });
    const auto onGlass = mask(glassOnly, empty);
    int glassCount = 0, behindCount = 0;
    const glm::vec3 glass = meanOver(full, onGlass, glassCount);
    const glm::vec3 behind = meanOver(withoutGlass, onGlass, behindCount);
    ASSERT_GT(glassCount, width * height / 200) << "hardly any glass is visible";
    EXPECT_GT(luminance(glm::vec4(glass, 1.0f)), 0.6f * luminance(glm::vec4(behind, 1.0f)))
        << "glass mean " << glass.r << ", " << glass.g << ", " << glass.b << "; behind it " << behind.r << ", " << behind.g << ", " << behind.b;
    EXPECT_GT(glm::length(glass - behind), 0.005f) << "the glass reflects nothing";
    EXPECT_GT(luminance(glm::vec4(glass, 1.0f)), 0.05f) << "black glass";

    // The background around the car is not the car's paint.
    int backgroundCount = 0;
    std::vector<bool> outside(car.size());
    for (std::size_t i = 0; i < car.size(); ++i) outside[i] = !car[i];
    const glm::vec3 around = meanOver(full, outside, backgroundCount);
    ASSERT_GT(backgroundCount, 0);
    EXPECT_GT(glm::length(around - paint), 0.05f);
}

TEST_P(DemoCarTest, GlassReflectsTheFilteredSkyLikeThePaint) {
    const auto& globals = Platform::ShaderGlobals::global().values();
    ASSERT_TRUE(XRP::ReflectionSystem::rt()) << "the car's sky was not filtered";
    EXPECT_EQ(globals.getTexture(Platform::PropertyId::of("_ReflMapDefault")), XRP::ReflectionSystem::rt());
    EXPECT_EQ(globals.getTexture(Platform::PropertyId::of("_ReflMapGlass")), XRP::ReflectionSystem::rt());
}

// Opened by the car as a customer would, the doors swing out on their hinges (their rear edges move away
// from the body), the boot lid lifts, and the frame changes where they moved.
TEST_P(DemoCarTest, DoorsSwingOutAndTheBootLidLifts) {
    auto* controller = session->loader().goCar()->getComponent<Controller::CarController>();
    ASSERT_TRUE(controller);
    // The box around the parts under `t`, in the car's frame, and their mean height.
    struct Extent {
        glm::vec3 lo{1e9f}, hi{-1e9f};
        float height = 0.0f;
    };
    const auto extent = [](const Platform::Ref<Platform::Transform>& t) {
        Extent e;
        int count = 0;
        for (auto* r : t->sceneObject()->getComponentsInChildren<Platform::MeshRenderer>(true))
            for (const auto& v : r->mesh()->vertices()) {
                const glm::vec3 p = r->transform()->transformPoint(v);
                e.lo = glm::min(e.lo, p), e.hi = glm::max(e.hi, p), e.height += p.y, ++count;
            }
        e.height /= float(std::max(count, 1));
        return e;
    };
    ASSERT_TRUE(controller->doorLF && controller->doorRB && controller->trunk);
    const auto left = extent(controller->doorLF), right = extent(controller->doorRB), lid = extent(controller->trunk);
    const auto closed = frame("closed");
    for (auto door : {Common::Car::DoorID::LF, Common::Car::DoorID::LB, Common::Car::DoorID::RF, Common::Car::DoorID::RB})
        controller->setDoor(door, 1.0f, false);
    controller->setTrunk(1.0f, false);
    const auto open = frame("open");
    EXPECT_LT(extent(controller->doorLF).lo.x, left.lo.x - 0.3f) << "the left front door swings out to the left";
    EXPECT_GT(extent(controller->doorRB).hi.x, right.hi.x + 0.3f) << "the right rear door swings out to the right";
    EXPECT_GT(extent(controller->trunk).height, lid.height + 0.2f) << "the boot lid lifts";
    EXPECT_GT(coverage(mask(open, closed), 0, 0, width, height), 0.02f) << "opening changed nothing in the picture";
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoCarTest,
                         ::testing::Values("DemoSedan", "DemoSuv"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace AppsTest
