// The page scenes: the charger's glow curve, its cable lines per side, its light values; the blank and
// energy-centre backdrops' fades and theme colours.

#include <cmath>

#include "ScenesFixture.h"
#include "platform/core/PropertyId.h"
#include "showroom/controller/PresetCarController.h"

namespace ScenesTest {

using Common::Car::Side;

// Drives the charger, blank and energy scenes through host commands, direct calls and stepped
// frames, then reads the outcome from renderers, materials and transforms. Commands act on scene
// state, and the tests step frames before reading what depends on it. Fades are checked by setting
// an animation's progress by hand and comparing the "ratio" value that reaches the backdrop
// material, so they do not depend on timing.
class PageScenes : public ScenesFixture {
public:
    // Reads the shared material, the one the scene itself writes to; after a theme switch this may
    // be a different object, so the renderer is asked each time.
    static float ratioOf(const Platform::MeshRenderer* r) { return r->sharedMaterial()->getFloat(Platform::PropertyId::of("ratio")); }
};

TEST_F(PageScenes, ChargerGlowRepeatsEveryFiveSeconds) {
    struct Case {
        float t;
        float intensity;
    };
    // Dark at 0 and 5 s, full at 2.5 and 7.5 s. The 1.25 s case fixes the shape of the rise:
    // halfway up it expects 0.2 + 0.8 × 0.25 = 0.4, where a straight line would give 0.6.
    for (const Case c : {Case{0.0f, 0.2f}, Case{2.5f, 1.0f}, Case{5.0f, 0.2f}, Case{7.5f, 1.0f}, Case{1.25f, 0.2f + 0.8f * 0.25f}})
        EXPECT_NEAR(chargerScene->glowAt(c.t), c.intensity, 1e-5f) << c.t << " s";
}

TEST_F(PageScenes, ChargerLinesFollowThePortPerSide) {
    auto* car = loadTestCar();
    ASSERT_NE(car->presetCarController, nullptr);
    // The port must be set before the car is shown. Its z of 2.2 is the right side; the left line
    // is expected at the mirrored -2.2.
    car->presetCarController->posCharger = {1.1f, 0.85f, 2.2f};
    send("showCar");
    frame();
    const int lineOffset = Controller::App::Property::lineOffset;
    const int ratioCharger = Controller::App::Property::ratioCharger;
    struct Case {
        int side;
        int state;
        glm::vec3 position;
        float ratio;
    };
    // The test car's port is on the right: the host command refuses the left side, the reset and the
    // scene itself take both.
    const Case cases[] = {
        {0, 2, {1.1f, 0.85f, -2.2f}, 1.0f},
        {1, 1, {1.1f, 0.85f, 2.2f}, 0.0f},
        {0, 0, {0.0f, 1000.0f, 0.0f}, 1.0f},
        {1, 2, {1.1f, 0.85f, 2.2f}, 1.0f},
        {1, 0, {0.0f, 1000.0f, 0.0f}, 1.0f},
    };
    // The cases run in order on the same scene, so each starts from what the previous one left
    // behind.
    for (const Case& c : cases) {
        if (c.side == 1)
            EXPECT_EQ(send("setCharger", {c.side, c.state}), AppTest::json(true, "setCharger Success"));
        else
            chargerScene->setCharger(Side::L, c.state);
        frame();
        SCOPED_TRACE("side " + std::to_string(c.side) + " state " + std::to_string(c.state));
        auto* line = c.side == 1 ? chargerScene->chargerLineR.get() : chargerScene->chargerLineL.get();
        EXPECT_NEAR(glm::distance(line->transform()->localPosition(), c.position), 0.0f, 1e-5f);
        EXPECT_NEAR(line->sharedMaterial()->getFloat(ratioCharger), c.ratio, 1e-6f);
    }
    // The offset is the port's height relative to 0.978: 0.85 - 0.978 = -0.128.
    EXPECT_NEAR(chargerScene->matChargerLine->getFloat(lineOffset), 0.85f - 0.978f, 1e-6f);
    const glm::vec3 before = chargerScene->chargerLineL->transform()->localPosition();
    chargerScene->setCharger(Side::L, 7);
    // No frame is stepped in between, so this covers what the call itself does to the position.
    EXPECT_EQ(chargerScene->chargerLineL->transform()->localPosition(), before) << "an unknown state does nothing";
}

TEST_F(PageScenes, ChargerLightIsBlackAtZeroDensityAndFacesTheViewedSide) {
    chargerScene->_dirDirect = {0.2f, 0.9f, 0.4f};
    EXPECT_EQ(chargerScene->colorDirect(), Platform::Color(0, 0, 0, 0));
    // The stored direction has z = +0.4, yet the getter returns a negative z: the sign is chosen
    // from the viewed side, not taken from the stored value.
    EXPECT_LT(chargerScene->dirDirect().z, 0.0f);
    loadTestCar();
    send("showCar");
    frame(2);
    // View 6 is the right charger view, as the reply says; once it is active z must turn positive.
    EXPECT_EQ(send("setView", {6}), AppTest::json(true, "setView ChargerR Success"));
    frame();
    EXPECT_GT(chargerScene->dirDirect().z, 0.0f);
}

TEST_F(PageScenes, BlankAndEnergyFadeByTheme) {
    for (bool dark : {false, true}) {
        send("setDarkTheme", {dark});
        frame();
        blankScene->setVisible(true, true);
        energyScene->setVisible(true, true);
        frame(2);
        SCOPED_TRACE(dark ? "dark" : "bright");
        EXPECT_TRUE(blankScene->bg->enabled());
        const float p = 0.4f;
        blankScene->anim()->setProgress(p, false);
        energyScene->anim()->setProgress(p, false);
        // The dark theme uses the progress directly, 0.4. The bright one raises it to the power
        // 1.5, about 0.253, so it lags behind early in the fade.
        EXPECT_NEAR(ratioOf(blankScene->bg.get()), dark ? p : std::pow(p, 1.5f), 1e-4f);
        EXPECT_NEAR(ratioOf(energyScene->bg.get()), dark ? p : std::pow(p, 1.5f), 1e-4f);
        EXPECT_EQ(blankScene->bg->sharedMaterial()->getColor(Platform::PropertyId::of("_Color")),
                  dark ? blankScene->colorDark : blankScene->colorBright);
        // Hiding also resets the scenes for the second theme; the backdrop's renderer is off by
        // the next frame.
        blankScene->setVisible(false, false);
        energyScene->setVisible(false, false);
        frame();
        EXPECT_FALSE(blankScene->bg->enabled());
    }
}

TEST_F(PageScenes, ChargerThemeSwitchKeepsValueAndRatio) {
    chargerScene->setVisible(true, true);
    frame(2);
    chargerScene->anim()->setProgress(0.5f, false);
    const int value = Platform::PropertyId::of("value");
    // Any value that is not a default would do; it marks the current material so that a copy can
    // be recognised.
    chargerScene->bg->sharedMaterial()->setFloat(value, 0.42f);
    const float ratio = ratioOf(chargerScene->bg.get());
    // The charger passes progress straight through. A power of 1.5, as in the bright blank scene,
    // would give about 0.354.
    EXPECT_FLOAT_EQ(ratio, 0.5f);
    send("setDarkTheme", {true});
    frame();
    chargerScene->updateTheme();
    // The switch swaps in another material object, so value and ratio survive only if they are
    // copied across; otherwise the backdrop would jump in the middle of a fade.
    EXPECT_EQ(chargerScene->bg->sharedMaterial(), chargerScene->bgMatDark);
    EXPECT_FLOAT_EQ(chargerScene->bg->sharedMaterial()->getFloat(value), 0.42f);
    EXPECT_FLOAT_EQ(ratioOf(chargerScene->bg.get()), ratio);
}

}  // namespace ScenesTest
