// The car controller on the test car: creation, highlight twins and switching, highlight mode with its
// saved state and durations, paint with highlight twins, the ceiling fade and the pipeline's masks,
// tyre materials per corner, chargers, the ground shadow, versions and the live-frame requests.

#include "showroom/controller/CarController.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestCar.h"
#include "showroom/controller/ACController.h"
#include "showroom/controller/Property.h"
#include "platform/core/PropertyId.h"

namespace {

using Common::Car::ConfigExtra;
using Common::Car::DoorID;
using Common::Car::Side;
using Controller::CarController;
using Controller::Property;
using Platform::Color;
using Strings = std::vector<std::string>;

// The id is looked up once, during static initialisation and so before the first test runs. It
// serves both the paint checks and the flash indicator check, because both materials keep their
// colour under this name.
const int mainColor = Platform::PropertyId::of("_Color");

using CarControl = CarTest::TestCar;

// ---- Creation ------------------------------------------------------------------------------------

TEST_F(CarControl, CreationSwitchesTheLightsOffAndShowsTheCeiling) {
    // The assertion is fatal because the next line dereferences the light manager; a plain
    // expectation would go on and crash.
    ASSERT_TRUE(car->lightMgr());
    EXPECT_FALSE(car->lightMgr()->stateLight());
    // Each light keeps its colour in a property of its own kind, so the head light is read through
    // its emission and the tail light through its base colour. Both values are the off colours of
    // the preset, which shows that creation wrote them and did not just leave the materials alone.
    EXPECT_EQ(content.mat("HeadLight").getColor(Property::_EmissionColor), Color(0.1f, 0.1f, 0.1f, 1));
    EXPECT_EQ(content.mat("TailLight").getColor(Property::_BaseColor), Color(0.2f, 0, 0, 1));
    EXPECT_TRUE(car->isDirty);
    EXPECT_FALSE(car->isHighlight());
    // The ceiling is shown: both masks select every layer, nothing fades.
    EXPECT_EQ(car->carPipelineAsset(), pipelineAsset.get());
    EXPECT_EQ(pipelineAsset->renderingLayerMask, CarController::layerMaskAll);
    EXPECT_EQ(pipelineAsset->renderingLayerMaskExtra, CarController::layerMaskAll);
    EXPECT_EQ(pipelineAsset->ratioExtra, 0.0f);
    // Progress 1 is the shown end of the ceiling tween and 0 the hidden end. ratioExtra runs the
    // other way, so a shown ceiling reads progress 1 and ratio 0 together.
    EXPECT_FLOAT_EQ(car->animCeiling()->progress(), 1.0f);
    EXPECT_EQ(car->animCeiling()->duration(), 0.5f);
    // resetConfig(false) ran: paint 0 is on the live paint.
    EXPECT_EQ(content.mat("Paint").getColor(mainColor), Color(1, 0, 0, 1));
    EXPECT_EQ(car->getVersionName(), "2024-3-7-2");
}

// Pairs a renderer's path in the car with the layer bits it must carry. Bit 1 is the normal layer
// and bit 2 the extra one. The ceiling fade later gives the main pass mask 1 and the extra pass
// mask 2, so a ceiling part left on layer 1 would not fade with the rest.
struct LayerCase {
    std::string path;
    std::uint32_t mask;
};

class CeilingLayers : public CarTest::TestCar, public testing::WithParamInterface<LayerCase> {};

TEST_P(CeilingLayers, AreTheExtraLayer) { EXPECT_EQ(renderer(GetParam().path).renderingLayerMask(), GetParam().mask); }

INSTANTIATE_TEST_SUITE_P(Cases, CeilingLayers,
                         testing::Values(LayerCase{"Ceiling/CeilingFront", 2}, LayerCase{"Ceiling/CeilingRear", 2},
                                         LayerCase{"Body", 1}, LayerCase{"DoorLF/PanelLF", 1}, LayerCase{"PlateFront", 1}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so the slashes are removed: "DoorLF/PanelLF"
                             // becomes "DoorLFPanelLF". The results must also stay distinct, or
                             // the suite cannot be registered.
                             std::string n = info.param.path;
                             n.erase(std::remove(n.begin(), n.end(), '/'), n.end());
                             return n;
                         });

TEST_F(CarControl, CarWithoutTheCarPipelineWarnsAndFadesNoMasks) {
    TestSupport::LogCapture log;
    // The asset must be cleared before the second car is instantiated, since that car looks for it
    // while it is being created. The fixture's own car already exists and has found its asset. The
    // log capture is opened earlier still, so that it sees the warning.
    Platform::RenderPipelineManager::setActiveAsset(nullptr);
    auto* other = frames->scene().instantiate(prefab->root())->getComponent<CarController>();
    EXPECT_EQ(other->carPipelineAsset(), nullptr);
    // The count is taken before the ceiling is touched, so the one warning belongs to creation
    // alone.
    EXPECT_EQ(log.warnings().size(), 1u);
    other->setCeiling(false, true);
    // Eight frames of 0.125 s make 1 s, well past the 0.5 s fade. The tween has to run through all
    // its callbacks and reach 0 although there is no asset to write masks to.
    frames->frames(8);
    EXPECT_FLOAT_EQ(other->animCeiling()->progress(), 0.0f);
}

TEST_F(CarControl, PreparesOneHighlightTwinPerMaterialWithTheHighlightProperty) {
    // Door bodies and the trunk: Paint, DoorTrim, Accent (mask 1); glass: Glass (mask 2). Trim has no
    // "Highlight" and the body is not a moving part.
    EXPECT_EQ(car->highlightTwinCount(), 4u);
    struct Twin {
        const char* source;
        int highlight;
    };
    for (const Twin& t : {Twin{"Paint", 1}, Twin{"DoorTrim", 1}, Twin{"Accent", 1}, Twin{"Glass", 2}}) {
        // The lookup is checked in both directions: from the source to its twin here, and from the
        // twin back to the very same source object below. The twin must be a separate object,
        // because writing the highlight value to a shared source would change each renderer that
        // uses it.
        auto twin = car->highlightTwin(&content.mat(t.source));
        ASSERT_TRUE(twin) << t.source;
        EXPECT_EQ(twin->name(), std::string(t.source) + " Instance");
        EXPECT_EQ(twin->getInt(Property::Highlight), t.highlight) << t.source;
        EXPECT_NE(twin.get(), &content.mat(t.source));
        EXPECT_EQ(car->highlightSource(twin.get()).get(), &content.mat(t.source));
        // The source itself is left as authored.
        EXPECT_EQ(content.mat(t.source).findValue(Property::Highlight), nullptr);
    }
    EXPECT_FALSE(car->highlightTwin(&content.mat("Trim")));
    // The rear right glass also carries the door trim (its seal): the doors were prepared first, so
    // that twin keeps their mask.
    EXPECT_EQ(materialNames("DoorRB/WindowRB/GlassRB"), (Strings{"Glass", "DoorTrim"}));
    // The renderers keep their source materials.
    EXPECT_EQ(materialNames("DoorLF/PanelLF"), (Strings{"Paint", "DoorTrim"}));
    EXPECT_EQ(materialNames("DoorLF/WindowLF/GlassLF"), (Strings{"Glass"}));
}

// Door bodies and door glass are kept in separate collections because they are highlighted
// separately. Each door of the test car has one panel and one glass, so a list of two would mean
// that the glass had slipped in with the body.
TEST_F(CarControl, CollectsThePartRenderersWithoutTheGlassInTheDoors) {
    for (DoorID d : CarController::doorValues) {
        const auto& list = car->doorRenderers().at(d);
        ASSERT_EQ(list.size(), 1u);
        // Only the first five letters are compared, which drops the corner suffix: "PanelLF" and
        // "PanelRB" both give "Panel".
        EXPECT_EQ(list[0]->sceneObject()->name().substr(0, 5), "Panel");
        EXPECT_EQ(car->doorWindowRenderers().at(d)->sceneObject()->name().substr(0, 5), "Glass");
    }
    // The loop above would still pass if two doors were exchanged, since it looks at prefixes
    // only. These two lines tie a door and a window to the exact renderer of their corner.
    EXPECT_EQ(car->doorRenderers().at(DoorID::RB)[0].get(), &renderer("DoorRB/PanelRB"));
    EXPECT_EQ(car->doorWindowRenderers().at(DoorID::LB).get(), &renderer("DoorLB/WindowLB/GlassLB"));
    ASSERT_EQ(car->trunkRenderers().size(), 1u);
    EXPECT_EQ(car->trunkRenderers()[0].get(), &renderer("Trunk/TrunkLid"));
}

// ---- Highlight switching in highlight mode -------------------------------------------------------

struct HighlightPartCase {
    std::string name;
    // Requests a state for the part, from 0 for closed to 1 for open, always as an animated
    // change. One test body can so drive a door, a window or the trunk.
    std::function<void(CarController&, float)> set;
    std::string moved;                // the part's pivot, which must not move
    std::vector<std::string> swapped;  // renderers switched to twins
    std::vector<std::string> kept;     // renderers that keep their sources
};

class HighlightParts : public CarTest::TestCar, public testing::WithParamInterface<HighlightPartCase> {};

TEST_P(HighlightParts, SwapMaterialsInsteadOfMoving) {
    const auto& c = GetParam();
    car->setIsHighlight(true);
    // Settling lets the live-frame requests of creation and of the mode change run out, so that
    // the request checked later can only come from the part. isDirty is cleared for the same
    // reason, as it is already true after creation.
    settle();
    car->isDirty = false;
    std::map<std::string, Strings> sources;
    // The names are recorded while the part is still closed and so still on its source materials.
    // They serve twice: to derive the expected twin names, and to check that closing the part
    // brings back the same materials in the same slots.
    for (const auto& path : c.swapped) sources[path] = materialNames(path);

    c.set(*car, 1.0f);
    EXPECT_TRUE(CarTest::rotationIs(at(c.moved), {0, 0, 0}));
    EXPECT_FALSE(car->isDirty) << "nothing moved";
    // A request of 0.1 s is what a change without motion asks for. An animated full swing of a
    // door would ask for 2.1 s, so the short request also shows that no tween was started.
    expectRequest(0.1f);
    for (const auto& path : c.swapped) {
        Strings twins;
        for (const auto& m : renderer(path).sharedMaterials()) {
            twins.push_back(m->name());
            if (m->name().ends_with(" Instance")) {
                // The expected value is chosen by the path: glass renderers carry 2, bodies carry
                // 1. Materials without the suffix are skipped, since they have no twin.
                EXPECT_EQ(m->getInt(Property::Highlight), path.find("Glass") != std::string::npos ? 2 : 1);
            }
        }
        Strings expected;
        // Slots are compared in order, and a material without a twin keeps its place. The trunk
        // lid's "Paint", "Trim" must become "Paint Instance", "Trim".
        for (const auto& s : sources[path]) expected.push_back(s == "Trim" ? s : s + " Instance");
        EXPECT_EQ(twins, expected) << path;
    }
    for (const auto& path : c.kept) {
        // The kept renderers are the near neighbours of the part, such as the same door's glass,
        // another door's panel or the body. They catch a swap that reaches too far.
        for (const auto& m : renderer(path).sharedMaterials()) EXPECT_FALSE(m->name().ends_with(" Instance")) << path;
    }

    c.set(*car, 0.0f);
    for (const auto& path : c.swapped) EXPECT_EQ(materialNames(path), sources[path]) << path;
    EXPECT_TRUE(CarTest::rotationIs(at(c.moved), {0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighlightParts,
    testing::Values(
        HighlightPartCase{"RightFrontDoor", [](CarController& car, float v) { car.setDoor(DoorID::RF, v, true); }, "DoorRF",
                          {"DoorRF/PanelRF"}, {"DoorRF/WindowRF/GlassRF", "DoorLF/PanelLF", "Body"}},
        HighlightPartCase{"LeftRearWindow", [](CarController& car, float v) { car.setDoorWindow(DoorID::LB, v, true); },
                          "DoorLB/WindowLB", {"DoorLB/WindowLB/GlassLB"}, {"DoorLB/PanelLB", "DoorLF/WindowLF/GlassLF"}},
        HighlightPartCase{"Trunk", [](CarController& car, float v) { car.setTrunk(v, true); }, "Trunk", {"Trunk/TrunkLid"},
                          {"Body", "DoorRB/PanelRB"}}),
    [](const auto& info) { return info.param.name; });

// In highlight mode the requested state and the position of the part go separate ways: stateDoors
// holds the requested 1 while the tween stays stopped at 0. Code that needs the real position must
// ask the tween and not the state.
TEST_F(CarControl, HighlightedDoorKeepsItsRequestedState) {
    car->setIsHighlight(true);
    car->setDoor(DoorID::RF, 1.0f, true);
    EXPECT_EQ(car->stateDoors().at(DoorID::RF), 1.0f);
    EXPECT_FLOAT_EQ(car->animDoor(DoorID::RF)->progress(), 0.0f);
    EXPECT_FALSE(car->animDoor(DoorID::RF)->isPlaying());
}

// ---- Highlight mode ------------------------------------------------------------------------------

TEST_F(CarControl, HighlightModeClosesOpenPartsFastHighlightsThemAndRestoresThem) {
    // The parts jump to three different openings, so that their closing times differ and a mix-up
    // between them would show. Settling afterwards removes the requests of the jumps.
    car->setDoor(DoorID::LF, 0.6f, false);
    car->setDoorWindow(DoorID::RB, 1.0f, false);
    car->setTrunk(0.5f, false);
    settle();

    car->setIsHighlight(true);
    EXPECT_TRUE(car->isHighlight());
    // Closing takes 1 s for a full swing: 0.6 s for the door, 1 s for the window, 0.5 s for the trunk.
    expectRequest(1.0f * 1.1f);
    // Speed is progress per second, so closing in 1 s gives -1 for each part, whatever its
    // opening. The request checked above is the longest of the three: swing times the duration
    // plus 0.1 gives 0.66 for the door, 1.1 for the window and 0.55 for the trunk.
    EXPECT_FLOAT_EQ(car->animDoor(DoorID::LF)->speed(), -1.0f);
    EXPECT_FLOAT_EQ(car->animDoorWindow(DoorID::RB)->speed(), -1.0f);
    EXPECT_FLOAT_EQ(car->animTrunk()->speed(), -1.0f);
    // The tweens are back at their normal durations; the closing motions keep their speed.
    EXPECT_EQ(car->animDoor(DoorID::LF)->duration(), 2.0f);
    EXPECT_EQ(car->animDoorWindow(DoorID::RB)->duration(), 2.0f);
    EXPECT_EQ(car->animTrunk()->duration(), 3.0f);
    // The saved state is kept and shown as highlights.
    EXPECT_EQ(car->stateDoors().at(DoorID::LF), 0.6f);
    EXPECT_EQ(car->stateDoorWindows().at(DoorID::RB), 1.0f);
    EXPECT_EQ(car->stateTrunk(), 0.5f);
    EXPECT_EQ(materialNames("DoorLF/PanelLF"), (Strings{"Paint Instance", "DoorTrim Instance"}));
    // The body and the window of a door are highlighted on their own. The left front door was open
    // with its window shut, so only its panel is swapped; at the right rear it is the other way
    // round.
    EXPECT_EQ(materialNames("DoorLF/WindowLF/GlassLF"), (Strings{"Glass"}));
    EXPECT_EQ(materialNames("DoorRB/WindowRB/GlassRB"), (Strings{"Glass Instance", "DoorTrim Instance"}));
    EXPECT_EQ(materialNames("DoorRB/PanelRB"), (Strings{"Accent", "DoorTrim"}));
    EXPECT_EQ(materialNames("Trunk/TrunkLid"), (Strings{"Paint Instance", "Trim"}));

    // Frames of 0.125 s: the door closes 0.125 per frame and is closed in the frame that passes 0.6 s.
    frames->frames(2);
    EXPECT_FLOAT_EQ(car->animDoor(DoorID::LF)->progress(), 0.35f);
    frames->frames(2);
    // After four frames about 0.1 is left, less than the 0.125 of one frame. The fifth frame would
    // overshoot, so progress must be stopped at exactly 0 and not go negative.
    EXPECT_GT(car->animDoor(DoorID::LF)->progress(), 0.0f);
    frames->frames(1);
    EXPECT_EQ(car->animDoor(DoorID::LF)->progress(), 0.0f) << "closed after 0.6 s";
    // The window needs a frame to leave its open end and 1 s more; then every tween has stopped.
    frames->frames(5);
    EXPECT_FALSE(car->animDoor(DoorID::LF)->isPlaying());
    EXPECT_FALSE(car->animDoorWindow(DoorID::RB)->isPlaying());
    EXPECT_FALSE(car->animTrunk()->isPlaying());
    EXPECT_TRUE(CarTest::rotationIs(at("DoorLF"), {0, 0, 0}));
    EXPECT_TRUE(CarTest::rotationIs(at("Trunk"), {0, 0, 0}));
    // Whatever remains of the closing request must run out first, or it could be mistaken for the
    // request of the reopening.
    settle();

    car->setIsHighlight(false);
    EXPECT_FALSE(car->isHighlight());
    EXPECT_EQ(materialNames("DoorLF/PanelLF"), (Strings{"Paint", "DoorTrim"}));
    EXPECT_EQ(materialNames("DoorRB/WindowRB/GlassRB"), (Strings{"Glass", "DoorTrim"}));
    EXPECT_EQ(materialNames("Trunk/TrunkLid"), (Strings{"Paint", "Trim"}));
    // Reopening uses the normal durations: 1.2 s for the door, 2 s for the window, 1.5 s for the trunk.
    expectRequest(1.0f * 2.1f);
    // The reopening again uses the 2 s duration, hence 0.5 of progress per second. Its request is
    // again the longest of the three: 0.6 times 2.1 is 1.26 for the door, 2.1 for the window, and
    // 0.5 times 3.1 is 1.55 for the trunk.
    EXPECT_FLOAT_EQ(car->animDoor(DoorID::LF)->speed(), 0.5f);
    EXPECT_FLOAT_EQ(car->animDoor(DoorID::LF)->progressTarget(), 0.6f);
    EXPECT_FLOAT_EQ(car->animTrunk()->progressTarget(), 0.5f);
    frames->frames(1 + 9);  // 1.125 s of motion after leaving the closed end
    EXPECT_TRUE(car->animDoor(DoorID::LF)->isPlaying());
    // Nine moving frames of 0.0625 bring the door to 0.5625, just short of its target. The tenth
    // would give 0.625 and is stopped at 0.6.
    frames->frames(1);
    EXPECT_FALSE(car->animDoor(DoorID::LF)->isPlaying()) << "open again after 1.2 s";
    // The yaw belongs to the saved opening of 0.6. A door that had run on to its open end would
    // have turned further.
    EXPECT_TRUE(CarTest::rotationIs(at("DoorLF"), {0, 33, 0}));
    EXPECT_TRUE(car->isDirty);
}

TEST_F(CarControl, HighlightModeTwiceDoesNothingTheSecondTime) {
    car->setDoor(DoorID::RF, 1.0f, false);
    car->setIsHighlight(true);
    settle();
    // Only what the second call does may count, so both the request and the dirty flag are cleared
    // between the two calls.
    car->isDirty = false;
    car->setIsHighlight(true);
    expectNoRequest();
    EXPECT_FALSE(car->isDirty);
    EXPECT_EQ(materialNames("DoorRF/PanelRF"), (Strings{"Paint Instance", "DoorTrim Instance"}));
    // The second call must not save the state again or reset it: the door is closed by now, and
    // storing that would lose the opening to return to.
    EXPECT_EQ(car->stateDoors().at(DoorID::RF), 1.0f);
    car->setIsHighlight(false);
    car->setIsHighlight(false);
    EXPECT_EQ(materialNames("DoorRF/PanelRF"), (Strings{"Paint", "DoorTrim"}));
    // Leaving twice is harmless too. The door is still on its way to the saved 1 after the second
    // call, which neither stops it nor sends it back.
    EXPECT_FLOAT_EQ(car->animDoor(DoorID::RF)->progressTarget(), 1.0f);
}

// ---- Paint with highlight twins ------------------------------------------------------------------

TEST_F(CarControl, PaintReachesTheHighlightTwins) {
    car->setIsHighlight(true);
    // The door is highlighted before the paint changes, so its renderer already shows the twin.
    // Painting only the source would leave the old colour on the door until the highlight ended.
    car->setDoor(DoorID::LB, 1.0f, true);
    car->setCarPaint(1, true);
    // Accent is the rear doors' paint: a highlighted rear door shows the new paint too.
    auto accent = renderer("DoorLB/PanelLB").sharedMaterials()[0];
    EXPECT_EQ(accent->name(), "Accent Instance");
    // One paint choice gives different materials different looks: Accent gets the dark blue here,
    // Paint the full blue below. Each twin has to follow its own source and not a common colour.
    EXPECT_EQ(accent->getColor(mainColor), Color(0, 0, 0.5f, 1));
    EXPECT_EQ(accent->getInt(Property::Highlight), 1);
    auto paint = car->highlightTwin(&content.mat("Paint"));
    EXPECT_EQ(paint->getColor(mainColor), Color(0, 0, 1, 1));
    EXPECT_EQ(paint->getInt(Property::Highlight), 1);
    // The paint looks carry a "Highlight" of their own; the twin still reads 1 after the copy.
    content.mat("PaintRed").setInt(Property::Highlight, 0);
    // The red look now holds a highlight value of 0, which a plain copy of its properties would
    // carry into the twin. The twin would then still be in use but no longer look highlighted, so
    // the 1 has to survive each paint change.
    car->setCarPaint(0, false);
    EXPECT_EQ(paint->getColor(mainColor), Color(1, 0, 0, 1));
    EXPECT_EQ(paint->getInt(Property::Highlight), 1);
    // Twins of materials outside the paint preset are not touched.
    EXPECT_EQ(car->highlightTwin(&content.mat("DoorTrim"))->findValue(mainColor), nullptr);
}

TEST_F(CarControl, PaintWithoutHighlightTwinsRunsOnlyTheBase) {
    // The component is put on an empty object without doors, trunk or glass, so there is nothing
    // to make twins from. It borrows the fixture car's preset, and the paint it applies therefore
    // shows on the same shared Paint material.
    auto* bare = frames->scene().createObject("Bare")->addComponent<CarController>();
    bare->presetCar = car->presetCar;
    settle();
    bare->setCarPaint(1, false);
    EXPECT_EQ(bare->highlightTwinCount(), 0u);
    EXPECT_EQ(bare->indexCarPaint(), 1);
    EXPECT_EQ(content.mat("Paint").getColor(mainColor), Color(0, 0, 1, 1));
    expectRequest(0.1f);
}

// ---- Ceiling fade --------------------------------------------------------------------------------

struct CeilingFrame {
    // Counts the frames run since setCeiling was called, starting at 1. The rows must be in
    // ascending order, because the loop below can only step forward.
    int frame;
    std::uint32_t mask;
    std::uint32_t maskExtra;
    float ratioExtra;
};

// Frames of 0.125 s against a 0.5 s tween: 0.25 of progress per frame. The tween reports its phase on
// the first frame, then each frame's progress before advancing it, and its arrival in the same frame.
TEST_F(CarControl, CeilingFadeOutAndInDrivesThePipelineMasksAndRatio) {
    constexpr std::uint32_t all = CarController::layerMaskAll;
    settle();
    car->setCeiling(false, true);
    // The request covers the 0.5 s tween plus 0.1 s, so that live frames go on until the fade has
    // come to its end.
    expectRequest(0.6f);
    // The ratio follows one minus the square of the progress: 0.75 gives 1 - 0.5625 = 0.4375 and
    // 0.5 gives 0.75. During the fade the main pass draws layer 1 and the extra pass only the
    // ceiling's layer 2. At the hidden end both masks are 1, so neither pass selects the ceiling.
    const CeilingFrame fadeOut[] = {
        {1, 1, 2, 0.0f},        // leaving the shown end: the ceiling moves to the extra pass
        {2, 1, 2, 0.0f},        // progress 1
        {3, 1, 2, 0.4375f},     // progress 0.75
        {4, 1, 2, 0.75f},       // progress 0.5
        {5, 1, 2, 1.0f},        // 0.25, then arrival at 0
        {6, 1, 1, 1.0f},        // arrived at the hidden end
    };
    int frame = 0;
    for (const auto& row : fadeOut) {
        while (frame < row.frame) {
            frames->frames(1);
            ++frame;
        }
        // Masks and ratio are compared in the same frame because their order matters. The ratio
        // reaches its end in frame 5 and the masks change in frame 6, so the ceiling leaves the
        // extra pass only when the fade is complete.
        EXPECT_EQ(pipelineAsset->renderingLayerMask, row.mask) << "out, frame " << row.frame;
        EXPECT_EQ(pipelineAsset->renderingLayerMaskExtra, row.maskExtra) << "out, frame " << row.frame;
        EXPECT_FLOAT_EQ(pipelineAsset->ratioExtra, row.ratioExtra) << "out, frame " << row.frame;
    }
    EXPECT_FALSE(car->animCeiling()->isPlaying());

    settle();
    car->setCeiling(true, true);
    expectRequest(0.6f);
    // The way in uses the same curve from the other end: progress 0.25 gives 1 - 0.0625 = 0.9375.
    // The masks select every layer again only after the ratio is back at 0.
    const CeilingFrame fadeIn[] = {
        {1, 1, 2, 1.0f},        // leaving the hidden end
        {2, 1, 2, 1.0f},        // progress 0
        {3, 1, 2, 0.9375f},     // 0.25
        {4, 1, 2, 0.75f},       // 0.5
        {5, 1, 2, 0.0f},        // 0.75, then arrival at 1
        {6, all, all, 0.0f},    // arrived: every layer in both passes
    };
    // The count starts again because the frame numbers of the second table are relative to the
    // second setCeiling call.
    frame = 0;
    for (const auto& row : fadeIn) {
        while (frame < row.frame) {
            frames->frames(1);
            ++frame;
        }
        EXPECT_EQ(pipelineAsset->renderingLayerMask, row.mask) << "in, frame " << row.frame;
        EXPECT_EQ(pipelineAsset->renderingLayerMaskExtra, row.maskExtra) << "in, frame " << row.frame;
        EXPECT_FLOAT_EQ(pipelineAsset->ratioExtra, row.ratioExtra) << "in, frame " << row.frame;
    }
}

// No frame runs in this test, so a jump has to write the masks and the ratio within the call
// itself. The values are those of the last row of each fade table.
TEST_F(CarControl, CeilingJumpsSetTheEndStatesAtOnce) {
    car->setCeiling(false, false);
    EXPECT_EQ(pipelineAsset->renderingLayerMask, 1u);
    EXPECT_EQ(pipelineAsset->renderingLayerMaskExtra, 1u);
    EXPECT_FLOAT_EQ(pipelineAsset->ratioExtra, 1.0f);
    car->setCeiling(true, false);
    EXPECT_EQ(pipelineAsset->renderingLayerMask, CarController::layerMaskAll);
    EXPECT_EQ(pipelineAsset->renderingLayerMaskExtra, CarController::layerMaskAll);
    EXPECT_FLOAT_EQ(pipelineAsset->ratioExtra, 0.0f);
}

// ---- Tyres ---------------------------------------------------------------------------------------

TEST_F(CarControl, EveryCornerHasItsOwnCopiesOfTheTyreMaterials) {
    // Distinct tyre materials of wheel child 0 of each design: TyreA, TyreB.
    for (DoorID d : CarController::doorValues) {
        // The copies are ordered by wheel design, with index 0 for WheelsA and index 1 for
        // WheelsB. The loop further down relies on this when it uses the design number as an
        // index.
        const auto& copies = car->matWheelTires().at(d);
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(copies[0]->name(), "TyreA");
        EXPECT_EQ(copies[1]->name(), "TyreB");
        EXPECT_NE(copies[0].get(), &content.mat("TyreA"));
        EXPECT_NE(copies[1].get(), &content.mat("TyreB"));
    }
    // Wheel child k is corner LB, LF, RB, RF.
    const char* wheels[] = {"WheelLB", "WheelLF", "WheelRB", "WheelRF"};
    // This array runs parallel to the wheel names above: entry k of both must mean the same
    // corner, and k is also the child index under each design.
    const DoorID corners[] = {DoorID::LB, DoorID::LF, DoorID::RB, DoorID::RF};
    for (int design = 0; design < 2; ++design) {
        for (int k = 0; k < 4; ++k) {
            const std::string path = std::string(design == 0 ? "WheelsA/" : "WheelsB/") + wheels[k] + "/Rolling/Tyre";
            EXPECT_EQ(renderer(path).sharedMaterial(), car->matWheelTires().at(corners[k])[design]) << path;
            // The mapping from child index to corner holds only while the children stay in this
            // order in the prefab. Reordering them would colour the wrong tyre, so the order
            // itself is checked here.
            EXPECT_EQ(at(design == 0 ? "WheelsA" : "WheelsB").child(k)->sceneObject()->name(), wheels[k]);
        }
    }
    // The rims keep the shared caliper.
    EXPECT_EQ(renderer("WheelsB/WheelLF/Rolling/Rim").sharedMaterial().get(), &content.mat("Caliper"));
}

struct TyreCase {
    std::string name;
    DoorID corner;
    // Index of the corner's wheel below each wheel design: LB 0, LF 1, RB 2, RF 3.
    int wheelChild;
};

class TyreWarnings : public CarTest::TestCar, public testing::WithParamInterface<TyreCase> {};

TEST_P(TyreWarnings, ColourOnlyTheirCornerInEveryWheelDesign) {
    const auto& c = GetParam();
    const Color warning(1, 0.05f, 0.05f, 0.83f);
    settle();
    car->setTirePressure(c.corner, true);
    EXPECT_TRUE(car->stateTirePressures().at(c.corner));
    expectNoRequest();
    for (const char* design : {"WheelsA", "WheelsB"}) {
        for (int k = 0; k < 4; ++k) {
            // The chain of children is the wheel, its Rolling node and the Tyre below it, so it
            // depends on both being first children.
            const auto tyre = at(design).child(k)->child(0)->child(0)->sceneObject()->getComponent<Platform::MeshRenderer>()->sharedMaterial();
            const auto* value = tyre->findValue(Property::_FXColor);
            if (k == c.wheelChild) {
                EXPECT_EQ(tyre->getColor(Property::_FXColor), warning) << design << " child " << k;
            } else {
                // The other corners must hold no warning value at all, not just a different
                // colour. This shows that their copies were never written.
                EXPECT_EQ(value, nullptr) << design << " child " << k;
            }
        }
    }
    EXPECT_EQ(content.mat("TyreA").findValue(Property::_FXColor), nullptr) << "the shared tyre is untouched";
    car->setTirePressure(c.corner, false);
    EXPECT_FALSE(car->stateTirePressures().at(c.corner));
    // Clearing a warning writes opaque black; it does not remove the value. A corner that once had
    // a warning is therefore not the same as one that was never touched, where findValue still
    // answers null.
    for (const auto& m : car->matWheelTires().at(c.corner)) EXPECT_EQ(m->getColor(Property::_FXColor), Color(0, 0, 0, 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, TyreWarnings,
                         testing::Values(TyreCase{"LF", DoorID::LF, 1}, TyreCase{"LB", DoorID::LB, 0},
                                         TyreCase{"RF", DoorID::RF, 3}, TyreCase{"RB", DoorID::RB, 2}),
                         [](const auto& info) { return info.param.name; });

// ---- Chargers ------------------------------------------------------------------------------------

struct ChargerCase {
    std::string name;
    Side side;
    // With 0 the flap is closed; 1 and 2 both turn it by the full 90 degrees.
    std::int32_t v;
    float right;  // yaw of the right flap
    float left;
};

class Chargers : public CarTest::TestCar, public testing::WithParamInterface<ChargerCase> {};

TEST_P(Chargers, TurnTheFlapOfTheirSide) {
    const auto& c = GetParam();
    settle();
    car->setCharger(c.side, c.v);
    EXPECT_EQ(car->stateChargers().at(c.side), c.v);
    // Both flaps are read right after the call, without running a frame, so the turn is a jump.
    // Reading the opposite flap too shows that the sides are not exchanged.
    EXPECT_TRUE(CarTest::rotationIs(at("ChargerR"), {0, c.right, 0}));
    EXPECT_TRUE(CarTest::rotationIs(at("ChargerL"), {0, c.left, 0}));
    expectNoRequest();
}

INSTANTIATE_TEST_SUITE_P(Cases, Chargers,
                         testing::Values(ChargerCase{"RightUncharged", Side::R, 1, 90, 0}, ChargerCase{"RightCharging", Side::R, 2, 90, 0},
                                         ChargerCase{"RightNone", Side::R, 0, 0, 0}, ChargerCase{"LeftCharging", Side::L, 2, 0, 90}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CarControl, ChargerClosesAgain) {
    car->setCharger(Side::L, 1);
    car->setCharger(Side::L, 0);
    EXPECT_TRUE(CarTest::rotationIs(at("ChargerL"), {0, 0, 0}));
    EXPECT_EQ(car->stateChargers().at(Side::L), 0);
}

TEST_F(CarControl, ChargerOfAnUnknownSideMovesNothing) {
    TestSupport::LogCapture log;
    // The value 2 is neither R nor L. It must be refused with a single warning before anything is
    // stored; a map that inserts on access would otherwise grow to three entries, which the size
    // check below would catch.
    car->setCharger(static_cast<Side>(2), 1);
    EXPECT_TRUE(CarTest::rotationIs(at("ChargerL"), {0, 0, 0}));
    EXPECT_TRUE(CarTest::rotationIs(at("ChargerR"), {0, 0, 0}));
    EXPECT_EQ(car->stateChargers().size(), 2u);
    EXPECT_EQ(log.warnings().size(), 1u);
}

// ---- Ground shadow -------------------------------------------------------------------------------

struct ShadowCase {
    std::string name;
    float v;
    float scale;
    float pow;
};

class Shadow : public CarTest::TestCar, public testing::WithParamInterface<ShadowCase> {};

// The parameter is limited to the range 0 to 1 and then used linearly: the scale is 1 + 0.3 v and
// the power 1.5 - v. So 0.5 gives 1.15 and 1, while 2 counts as 1 and gives 1.3 and 0.5.
TEST_P(Shadow, ScaleAndPowerFollowTheClampedParameter) {
    car->setShadowParam(GetParam().v);
    EXPECT_FLOAT_EQ(content.mat("Shadow").getFloat(Property::_Scale), GetParam().scale);
    EXPECT_FLOAT_EQ(content.mat("Shadow").getFloat(Property::_Pow), GetParam().pow);
}

INSTANTIATE_TEST_SUITE_P(Cases, Shadow,
                         testing::Values(ShadowCase{"Zero", 0, 1, 1.5f}, ShadowCase{"Half", 0.5f, 1.15f, 1},
                                         ShadowCase{"One", 1, 1.3f, 0.5f}, ShadowCase{"TwoIsOne", 2, 1.3f, 0.5f},
                                         ShadowCase{"NegativeIsZero", -1, 1, 1.5f}),
                         [](const auto& info) { return info.param.name; });

// ---- Versions and lights through the car ---------------------------------------------------------

TEST_F(CarControl, AnswersTheVersionOfItsModel) {
    const auto& version = *car->presetCarController->versionAsset;
    EXPECT_EQ(car->getVersionHash(), version.getVersionHash());
    // Each 64-bit half packs two numbers of the version, the first in the low 32 bits and the
    // second above them. 2024 and 3 make the first half, 7 and 2 the second, in the same order as
    // in the name.
    EXPECT_EQ(car->getVersionHash(), (Platform::Hash128{2024u | (3ull << 32), 7u | (2ull << 32)}));
    EXPECT_EQ(car->getVersionName(), "2024-3-7-2");
}

TEST_F(CarControl, LightManagerFlashesTheCarsFlashLights) {
    car->lightMgr()->setLight(true);
    car->lightMgr()->setLightFlash(true);
    // The phase runs a quarter of a second ahead of the time, so 0.375 s gives 0.625, and the
    // indicator is on above 0.5.
    frames->frames(3);  // 0.375 s: phase 0.625, on
    EXPECT_EQ(content.mat("FlashIndicator").getColor(mainColor), Color(1, 0.6f, 0, 1));
    car->lightMgr()->setLightFlash(false);
    EXPECT_EQ(content.mat("FlashIndicator").getColor(mainColor), Color(0, 0, 0, 1));
    // Stopping the flash darkens only the flash lights. The head light, switched on before the
    // flash, must still show its on colour.
    EXPECT_EQ(content.mat("HeadLight").getColor(Property::_EmissionColor), Color(4, 4, 3.6f, 1));
}

// ---- Live frames ---------------------------------------------------------------------------------

struct RequestCase {
    std::string name;
    std::function<void(CarController&)> change;
    float seconds;  // < 0: no request
};

class LiveFrameRequests : public CarTest::TestCar, public testing::WithParamInterface<RequestCase> {};

TEST_P(LiveFrameRequests, MatchTheChange) {
    // Creating the car asks for live frames as well, so that request has to run out before the
    // change is made.
    settle();
    GetParam().change(*car);
    if (GetParam().seconds < 0.0f) {
        expectNoRequest();
    } else {
        expectRequest(GetParam().seconds);
    }
}

// An animated part asks for its swing times the duration plus 0.1 s: a door with 2 s gives 2.1 for
// a whole swing and 1.05 for half of one. A change that takes effect at once asks for 0.1 s.
// Chargers and tyre pressures ask for nothing themselves.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveFrameRequests,
    testing::Values(
        RequestCase{"DoorAnimatedWholeSwing", [](CarController& c) { c.setDoor(DoorID::LF, 1, true); }, 2.1f},
        RequestCase{"DoorAnimatedHalfSwing", [](CarController& c) { c.setDoor(DoorID::RB, 0.5f, true); }, 1.05f},
        RequestCase{"DoorJump", [](CarController& c) { c.setDoor(DoorID::LF, 1, false); }, 0.1f},
        RequestCase{"WindowAnimated", [](CarController& c) { c.setDoorWindow(DoorID::RF, 1, true); }, 2.1f},
        RequestCase{"TrunkAnimated", [](CarController& c) { c.setTrunk(1, true); }, 3.1f},
        RequestCase{"CeilingFade", [](CarController& c) { c.setCeiling(false, true); }, 0.6f},
        RequestCase{"Paint", [](CarController& c) { c.setCarPaint(1, true); }, 0.1f},
        RequestCase{"WheelDesign", [](CarController& c) { c.setWheelType(1, true); }, 0.1f},
        RequestCase{"Interior", [](CarController& c) { c.setInteriorMaterial(1); }, 0.1f},
        RequestCase{"CarType", [](CarController& c) { c.setCarType(Common::Car::CarType::增程式); }, 0.1f},
        RequestCase{"ToggleExtra", [](CarController& c) { c.setConfigExtra(ConfigExtra::行李架, 0); }, 0.1f},
        RequestCase{"SunroofGlowFadesOverEightSeconds", [](CarController& c) { c.setConfigExtra(ConfigExtra::天窗, 0); }, 8.1f},
        RequestCase{"Lights", [](CarController& c) { c.lightMgr()->setLight(true); }, 0.1f},
        RequestCase{"Charger", [](CarController& c) { c.setCharger(Side::R, 1); }, -1},
        RequestCase{"TyrePressure", [](CarController& c) { c.setTirePressure(DoorID::LF, true); }, -1},
        RequestCase{"HighlightOneDoor",
                    [](CarController& c) {
                        // No part is open when the mode starts, so there is no closing motion to
                        // wait for. The door then only changes its materials, which leaves 0.1 s
                        // where an opening door would need 2.1 s.
                        c.setIsHighlight(true);
                        c.setDoor(DoorID::LF, 1, true);
                    },
                    0.1f}),
    [](const auto& info) { return info.param.name; });

}  // namespace
