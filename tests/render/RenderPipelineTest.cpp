// The render loop on the recording device: the active asset's pipeline made at the next frame and
// disposed when replaced, one render per player frame with the cameras in render order, the frame and
// camera events with their handler lists, the vertical-sync count handed to the device, and frames that
// end even when a pipeline fails.

#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Player.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RenderPipelineAsset.h"
#include "platform/render/RenderPipelineManager.h"
#include "LogCapture.h"
#include "tests/render/RenderSceneFixture.h"

namespace Platform {
namespace {

// What the test pipelines did, shared with the test.
struct Journal {
    // Holds only render, dispose and handler entries; making a pipeline raises `created` but adds
    // nothing here, so expected lists never show a creation.
    std::vector<std::string> events;
    int created = 0;
    int disposed = 0;
    // Read on each render call rather than at creation, so a pipeline is made normally and breaks
    // only once a frame runs it.
    bool fail = false;
};

// Draws every camera's opaque renderers between the four events, or throws when told to.
class JournalPipeline final : public RenderPipeline {
public:
    JournalPipeline(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) { ++journal_.created; }

    void render(RenderContext& context, const std::vector<Camera*>& cameras) override {
        // Written before the throw and before the first event is raised, so a failing render still
        // leaves its entry, and "A.render" comes ahead of "beginFrame" in the journal.
        journal_.events.push_back(name_ + ".render");
        if (journal_.fail) throw std::runtime_error("broken on purpose");
        beginFrameRendering(context, cameras);
        // The cameras are taken in the order given, with no sorting here, so the journal shows the
        // order that the caller chose.
        for (Camera* camera : cameras) {
            beginCameraRendering(context, *camera);
            context.setupCameraProperties(*camera);
            CullingParameters p;
            // A camera without culling parameters draws nothing but still reaches submit and the
            // end event, which keeps begin and end calls paired.
            if (camera->tryGetCullingParameters(p))
                context.drawRenderers(context.cull(p), DrawingSettings(), FilteringSettings(RenderQueueRange::opaque()));
            // Submitting before the end event means that endCamera handlers run after this
            // camera's work has been handed over.
            context.submit();
            endCameraRendering(context, *camera);
        }
        endFrameRendering(context, cameras);
    }
    void dispose() override {
        ++journal_.disposed;
        journal_.events.push_back(name_ + ".dispose");
        RenderPipeline::dispose();
    }

private:
    // Held by reference, so the Journal must outlive each pipeline that writes to it, up to and
    // including its dispose().
    Journal& journal_;
    std::string name_;
};

// Makes a JournalPipeline that carries the asset's own name, so entries such as "A.render" and
// "B.render" tell which asset was behind a frame. With `makesNothing` set, createPipeline()
// returns null instead, which is the case the manager has to report.
class JournalAsset final : public RenderPipelineAsset {
public:
    JournalAsset(Journal& journal, std::string name, bool makesNothing = false)
        : journal_(journal), makesNothing_(makesNothing) {
        setName(std::move(name));
    }
    std::unique_ptr<RenderPipeline> createPipeline() override {
        if (makesNothing_) return nullptr;
        return std::make_unique<JournalPipeline>(journal_, name());
    }

private:
    Journal& journal_;
    bool makesNothing_;
};

// True when an error or exception entry contains `text`.
bool logged(const TestSupport::LogCapture& log, const std::string& text) {
    // Both types are searched, so a test need not know whether a failure was logged as an error or
    // as an exception.
    for (auto type : {LogType::Error, LogType::Exception})
        for (const auto& e : log.of(type))
            if (e.find(text) != std::string::npos) return true;
    return false;
}

// Adds a journal and optional event handlers to the scene fixture. Each test gets a new instance
// from GoogleTest, so the journal starts empty with zero counts. The handlers from listen()
// capture `this` and may only be called while the fixture is alive.
class RenderPipelineTest : public TestSupport::RenderSceneFixture {
protected:
    // Handlers that write "<event> <camera>" into the journal.
    void listen() {
        auto& r = RenderPipelineManager::beginFrameRendering();
        r.add([this](RenderContext&, const std::vector<Camera*>& cameras) {
            journal.events.push_back("beginFrame x" + std::to_string(cameras.size()));
        });
        RenderPipelineManager::endFrameRendering().add(
            [this](RenderContext&, const std::vector<Camera*>&) { journal.events.push_back("endFrame"); });
        RenderPipelineManager::beginCameraRendering().add(
            [this](RenderContext&, Camera& c) { journal.events.push_back("beginCamera " + c.sceneObject()->name()); });
        RenderPipelineManager::endCameraRendering().add(
            [this](RenderContext&, Camera& c) { journal.events.push_back("endCamera " + c.sceneObject()->name()); });
    }

    Journal journal;
};

// A cube is placed in front of the camera, so the missing draw commands come from the missing
// asset and not from an empty scene. The device still gets a complete frame, down to Present.
TEST_F(RenderPipelineTest, WithoutAnAssetAFrameIsBegunAndEndedWithNothingDrawn) {
    place("Cube", {0.0f, 0.0f, 5.0f}, material("CubeMat"));
    RenderPipelineManager::renderFrame(device);
    EXPECT_EQ(device.commandNames(), (std::vector<std::string>{"BeginFrame", "EndFrame", "Present"}));
    EXPECT_EQ(RenderPipelineManager::currentPipeline(), nullptr);
}

TEST_F(RenderPipelineTest, ThePlayerRendersTheActivePipelineOncePerFrameWithTheCamerasInRenderOrder) {
    place("Cube", {0.0f, 0.0f, 5.0f}, material("CubeMat"));
    // Created after the main camera from SetUp but expected first, so the order checked below must
    // come from the depth of -1 and not from creation order.
    auto early = scene.createObject("Early Camera")->addComponent<Camera>();
    early->setDepth(-1.0f);
    listen();
    RenderPipelineManager::setActiveAsset(std::make_shared<JournalAsset>(journal, "A"));
    EXPECT_EQ(journal.created, 0) << "made at the next frame, not at once";

    Player player(scene);
    RenderPipelineManager::attach(player, device);
    // The counter belongs to the manager, not to this test, so only the difference over the three
    // steps is compared.
    const auto framesBefore = RenderPipelineManager::frameCount();
    for (int i = 0; i < 3; ++i) player.step(1.0f / 60.0f);

    EXPECT_EQ(journal.created, 1);
    EXPECT_EQ(RenderPipelineManager::frameCount() - framesBefore, 3u);
    EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "A.render"), 3);
    // One frame gives seven entries: the render call, the frame's begin and end, and a begin and
    // end for each of the two cameras.
    const std::vector<std::string> oneFrame{"A.render",         "beginFrame x2",           "beginCamera Early Camera",
                                            "endCamera Early Camera", "beginCamera Main Camera", "endCamera Main Camera",
                                            "endFrame"};
    // Stops the test when there are fewer than seven entries; otherwise `begin() + 7` below would
    // run past the end of the vector.
    ASSERT_GE(journal.events.size(), oneFrame.size());
    EXPECT_EQ(std::vector<std::string>(journal.events.begin(), journal.events.begin() + 7), oneFrame);
    // One cube times two cameras times three frames gives 6 draws.
    EXPECT_EQ(device.draws().size(), 6u) << "the cube, once per camera and frame";
    const auto names = device.commandNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "BeginFrame"), 3);
    EXPECT_EQ(Graphics::device(), &device);
}

TEST_F(RenderPipelineTest, ReplacingTheAssetDisposesTheOldPipelineAtTheNextFrame) {
    RenderPipelineManager::setActiveAsset(std::make_shared<JournalAsset>(journal, "A"));
    RenderPipelineManager::renderFrame(device);
    // Kept to compare addresses: the second frame must return this same object, which shows that
    // the pipeline is not rebuilt per frame.
    auto* first = RenderPipelineManager::currentPipeline();
    ASSERT_NE(first, nullptr);
    RenderPipelineManager::renderFrame(device);
    EXPECT_EQ(RenderPipelineManager::currentPipeline(), first) << "kept while the asset stays";

    RenderPipelineManager::setActiveAsset(std::make_shared<JournalAsset>(journal, "B"));
    // Setting the asset alone disposes nothing; the old pipeline lives until the next
    // renderFrame().
    EXPECT_EQ(journal.disposed, 0);
    RenderPipelineManager::renderFrame(device);
    // The order matters here: A is disposed after its two frames and before B renders for the
    // first time.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"A.render", "A.render", "A.dispose", "B.render"}));

    // A null asset also takes effect at the next frame: B is disposed, which brings the count to 2
    // (A, then B), and no pipeline takes its place.
    RenderPipelineManager::setActiveAsset(nullptr);
    RenderPipelineManager::renderFrame(device);
    EXPECT_EQ(journal.disposed, 2);
    EXPECT_EQ(RenderPipelineManager::currentPipeline(), nullptr);
}

TEST_F(RenderPipelineTest, RemovedHandlersAreNotCalledAgain) {
    RenderPipelineManager::setActiveAsset(std::make_shared<JournalAsset>(journal, "A"));
    int calls = 0;
    // The lambda refers to the local `calls`, so it has to be removed before the test body ends.
    // With the fixture's single camera it runs once per frame.
    const auto id = RenderPipelineManager::beginCameraRendering().add([&](RenderContext&, Camera&) { ++calls; });
    RenderPipelineManager::renderFrame(device);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(RenderPipelineManager::beginCameraRendering().remove(id));
    // Removing the same id twice is harmless, and the false result tells that nothing was found.
    EXPECT_FALSE(RenderPipelineManager::beginCameraRendering().remove(id));
    RenderPipelineManager::renderFrame(device);
    EXPECT_EQ(calls, 1);
}

TEST_F(RenderPipelineTest, AFailingPipelineIsLoggedAndTheFrameStillEnds) {
    TestSupport::LogCapture log;
    journal.fail = true;
    RenderPipelineManager::setActiveAsset(std::make_shared<JournalAsset>(journal, "A"));
    // Queued before the frame that fails, so the last check shows that the list is emptied even
    // when the pipeline throws before drawing anything.
    Graphics::drawMesh(cube, glm::mat4(1.0f), material("Immediate"));
    RenderPipelineManager::renderFrame(device);
    EXPECT_TRUE(logged(log, "broken on purpose"));
    EXPECT_EQ(device.commandNames().back(), "Present");
    EXPECT_EQ(Graphics::drawList().size(), 0u) << "immediate draws last one frame";
}

TEST_F(RenderPipelineTest, AnAssetThatMakesNoPipelineIsReported) {
    TestSupport::LogCapture log;
    // The third argument makes createPipeline() return null. The frame must still reach Present,
    // and the log entry must name the asset.
    RenderPipelineManager::setActiveAsset(std::make_shared<JournalAsset>(journal, "Empty", true));
    RenderPipelineManager::renderFrame(device);
    EXPECT_TRUE(logged(log, "render pipeline asset 'Empty' made no pipeline"));
    EXPECT_EQ(device.commandNames().back(), "Present");
}

// Going from 0 to 2 and back to 0 shows that the count is passed on again with later frames, not
// just once. It also leaves the application-wide setting at 0.
TEST_F(RenderPipelineTest, TheVerticalSyncCountReachesTheDeviceEachFrame) {
    EXPECT_EQ(device.vSyncCount(), 0);
    Application::setVSyncCount(2);
    RenderPipelineManager::renderFrame(device);
    EXPECT_EQ(device.vSyncCount(), 2);
    Application::setVSyncCount(0);
    RenderPipelineManager::renderFrame(device);
    EXPECT_EQ(device.vSyncCount(), 0);
}

}  // namespace
}  // namespace Platform
