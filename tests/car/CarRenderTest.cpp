// What the test car's state means for drawing, on the recording device: the renderer lists that the
// car pipeline's main and extra-layer passes take with the masks the ceiling fade sets, and the
// materials a highlighted door and a repainted car are drawn with.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestCar.h"
#include "platform/core/Screen.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderContext.h"
#include "platform/render/ShaderGlobals.h"

namespace {

using Common::Car::DoorID;
using Names = std::vector<std::string>;

std::shared_ptr<Platform::Mesh> cube() {
    auto mesh = std::make_shared<Platform::Mesh>("Cube");
    mesh->setVertices({{-0.1f, -0.1f, -0.1f}, {0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, -0.1f}, {-0.1f, 0.1f, -0.1f}});
    mesh->setIndices({0, 2, 1, 0, 3, 2});
    return mesh;
}

class CarRender : public CarTest::TestCar {
protected:
    void SetUp() override {
        CarTest::TestCar::SetUp();
        Platform::Screen::setSize(320, 180);
        auto* cameraObject = frames->scene().createObject("Main Camera");
        cameraObject->transform().setPosition({0.0f, 1.0f, -12.0f});
        camera = cameraObject->addComponent<Platform::Camera>();
        // The fixture's renderers carry materials only; give every one a small mesh to draw.
        auto mesh = cube();
        for (auto* r : root->getComponentsInChildren<Platform::MeshRenderer>(true)) r->setMesh(mesh);
    }
    // One pass of the car pipeline's kind: the objects whose rendering layers meet `renderingLayers`.
    void drawPass(std::uint32_t renderingLayers) {
        Platform::RenderContext context(device);
        Platform::CullingParameters p;
        ASSERT_TRUE(camera->tryGetCullingParameters(p));
        const auto culling = context.cull(p);
        context.setupCameraProperties(*camera);
        context.drawRenderers(culling, Platform::DrawingSettings("ForwardBase", Platform::SortNone),
                              Platform::FilteringSettings(Platform::RenderQueueRange::all(), ~0u, renderingLayers));
        context.submit();
    }
    // Names of the objects drawn since `from`, sorted, each once.
    Names drawnSince(std::size_t from) const {
        Names out;
        for (std::size_t i = from; i < device.draws().size(); ++i) out.push_back(device.draws()[i].object);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    bool drawn(const Names& names, const std::string& object) const {
        return std::find(names.begin(), names.end(), object) != names.end();
    }
    // Materials the object was drawn with since `from`, in draw order.
    Names materialsOf(const std::string& object, std::size_t from = 0) const {
        Names out;
        for (std::size_t i = from; i < device.draws().size(); ++i)
            if (device.draws()[i].object == object) out.push_back(device.draws()[i].material);
        return out;
    }

    Platform::Gfx::RecordingDevice device{{320, 180}};
    Platform::Camera* camera = nullptr;
};

TEST_F(CarRender, ShownCeilingIsDrawnByTheMainPass) {
    drawPass(pipelineAsset->renderingLayerMask);
    const Names main = drawnSince(0);
    EXPECT_TRUE(drawn(main, "CeilingFront"));
    EXPECT_TRUE(drawn(main, "CeilingRear"));
    EXPECT_TRUE(drawn(main, "Body"));
    // Hidden objects are far out of sight: the folded rack, the second wheel design.
    EXPECT_FALSE(drawn(main, "RackFolded"));
    EXPECT_EQ(materialsOf("Tyre").size(), 4u) << "one wheel design of four wheels";
}

TEST_F(CarRender, FadingCeilingMovesToTheExtraPass) {
    car->setCeiling(false, true);
    frames->frames(3);
    drawPass(pipelineAsset->renderingLayerMask);
    const Names main = drawnSince(0);
    const std::size_t extraStart = device.draws().size();
    drawPass(pipelineAsset->renderingLayerMaskExtra);
    const Names extra = drawnSince(extraStart);

    EXPECT_FALSE(drawn(main, "CeilingFront"));
    EXPECT_FALSE(drawn(main, "CeilingRear"));
    EXPECT_TRUE(drawn(main, "Body"));
    EXPECT_EQ(extra, (Names{"CeilingFront", "CeilingRear"}));
    EXPECT_GT(pipelineAsset->ratioExtra, 0.0f);
    EXPECT_LT(pipelineAsset->ratioExtra, 1.0f);
}

TEST_F(CarRender, HiddenCeilingIsDrawnByNeitherPass) {
    car->setCeiling(false, false);
    drawPass(pipelineAsset->renderingLayerMask);
    const std::size_t extraStart = device.draws().size();
    drawPass(pipelineAsset->renderingLayerMaskExtra);
    EXPECT_FALSE(drawn(drawnSince(0), "CeilingFront"));
    EXPECT_FALSE(drawn(drawnSince(extraStart), "CeilingRear"));
    EXPECT_TRUE(drawn(drawnSince(extraStart), "Body"));
}

TEST_F(CarRender, HighlightedDoorIsDrawnWithItsRepaintedTwins) {
    car->setIsHighlight(true);
    car->setDoor(DoorID::RF, 1.0f, true);
    car->setCarPaint(1, false);
    drawPass(pipelineAsset->renderingLayerMask);
    EXPECT_EQ(materialsOf("PanelRF"), (Names{"Paint Instance", "DoorTrim Instance"}));
    EXPECT_EQ(materialsOf("PanelLF"), (Names{"Paint", "DoorTrim"}));
    EXPECT_EQ(materialsOf("GlassRF"), (Names{"Glass"}));
    EXPECT_EQ(materialsOf("Body"), (Names{"Paint", "Trim"}));
    // The twin draws the new paint with "Highlight" 1; the body draws the same paint without it.
    for (const auto& d : device.draws()) {
        if (d.object == "PanelRF" && d.material == "Paint Instance") {
            EXPECT_EQ(d.vectorValue("_Color"), glm::vec4(0, 0, 1, 1));
            EXPECT_EQ(d.floatValue("Highlight"), 1.0f);
        }
        if (d.object == "Body" && d.material == "Paint") {
            EXPECT_EQ(d.vectorValue("_Color"), glm::vec4(0, 0, 1, 1));
            EXPECT_EQ(d.floatValue("Highlight"), 0.0f);
        }
    }
}

TEST_F(CarRender, TyreWarningIsDrawnOnTheLeftFrontWheelOnly) {
    car->setTirePressure(DoorID::LF, true);
    drawPass(pipelineAsset->renderingLayerMask);
    int warned = 0;
    int tyres = 0;
    for (const auto& d : device.draws()) {
        if (d.object != "Tyre") continue;
        ++tyres;
        if (d.vectorValue("_FXColor") == glm::vec4(1, 0.05f, 0.05f, 0.83f)) ++warned;
    }
    EXPECT_EQ(tyres, 4);
    EXPECT_EQ(warned, 1);
}

}  // namespace
