// The particle core without a GPU: every transition of the life cycle with its events, steps and
// dependencies; the fixed step and its catch-up; the typed look-ups; bounds; ParticleReference.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RuntimeTest.h"

#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/core/Scene.h"
#include "showroom/particle_gpu/AParticle.h"
#include "showroom/particle_gpu/Property.h"
#include "showroom/particle_gpu/DataCollections.h"
#include "showroom/particle_gpu/Variables.h"
#include "showroom/particle_gpu/basic/ExtendBounds.h"
#include "showroom/xrp/XPipeline.h"

namespace ParticleTest {
namespace {

using ParticleGPU::AParticle;
using ParticleGPU::State;

// Turns a state into the word used in the trace strings, so a failed comparison prints readable
// text such as "event:Init". The "?" after the switch is returned for a value outside the four
// enumerators.
const char* nameOf(State s) {
    switch (s) {
    case State::None: return "None";
    case State::Init: return "Init";
    case State::Playing: return "Playing";
    case State::Paused: return "Paused";
    }
    return "?";
}

// A system that writes its virtual steps and its state events into a shared trace.
class TracedParticle : public AParticle {
public:
    // Subscribes to its own state event, so the event text lands in the same vector as the steps
    // and their relative order can be compared. The vector is held by reference and must outlive
    // the object. The tag sets two systems apart in one trace: with "d:" an entry reads
    // "d:event:Init".
    explicit TracedParticle(std::vector<std::string>& trace, std::string tag = "") : trace_(trace), tag_(std::move(tag)) {
        onStateChanged.add([this](State s) { trace_.push_back(tag_ + "event:" + nameOf(s)); });
    }
    // Result that check() hands back. Setting it to false before a transition out of None makes
    // the initialisation refuse.
    bool valid = true;
    // One deltaTime per update() call, so its size is also the number of steps that ran.
    std::vector<float> stepDeltas;

protected:
    bool check() override {
        trace_.push_back(tag_ + "check");
        return valid;
    }
    // Logs first and then calls the base, as doPlay and doDispose do. The entry therefore precedes
    // whatever the base step adds to the trace, and the real work of the life cycle still happens.
    void doInit() override {
        trace_.push_back(tag_ + "doInit");
        AParticle::doInit();
    }
    void doPlay() override {
        trace_.push_back(tag_ + "doPlay");
        AParticle::doPlay();
    }
    void doDispose() override {
        trace_.push_back(tag_ + "doDispose");
        AParticle::doDispose();
    }
    // Records the delta apart from the trace, so the transition traces hold no entries for frame
    // steps.
    void update(Platform::CommandBuffer&) override { stepDeltas.push_back(deltaTime); }

private:
    std::vector<std::string>& trace_;
    std::string tag_;
};

// Brings a system to a starting state. For Paused it plays first, so that the system has gone
// through its play step before it is paused.
void reach(AParticle& p, State s) {
    if (s == State::Paused) p.setState(State::Playing);
    p.setState(s);
}

class ParticleLifeCycle : public TestSupport::RuntimeTest {};

TEST_F(ParticleLifeCycle, EveryTransitionStoresRaisesThenSteps) {
    struct Case {
        const char* name;
        State from;
        State to;
        bool valid;
        // Expected entries in exact order. Those with the "d:" prefix come from the dependency,
        // the others from the system under test.
        std::vector<std::string> trace;
        State result;
        // Whether the system still listens to the per-frame event afterwards. It stays true in
        // Paused and is false in Init and None.
        bool hooked;
        // State the dependency ends in, which can differ from the owner's: pausing a playing owner
        // leaves its dependency in Playing.
        State dependency;
    };
    // A request may pass through the states in between. None to Playing first runs check, the Init
    // event and doInit, then the same for the dependency, and after that the Playing event and
    // doPlay, again followed by the dependency. A failed check ends the trace at "check": no event
    // is raised, the dependency is untouched and the state remains None.
    const std::vector<Case> cases{
        {"None to Init", State::None, State::Init, true, {"check", "event:Init", "doInit", "d:check", "d:event:Init", "d:doInit"}, State::Init, false, State::Init},
        {"None to Init, check fails", State::None, State::Init, false, {"check"}, State::None, false, State::None},
        {"None to Playing", State::None, State::Playing, true,
         {"check", "event:Init", "doInit", "d:check", "d:event:Init", "d:doInit", "event:Playing", "doPlay", "d:event:Playing", "d:doPlay"},
         State::Playing, true, State::Playing},
        {"None to Playing, check fails", State::None, State::Playing, false, {"check"}, State::None, false, State::None},
        {"None to Paused", State::None, State::Paused, true,
         {"check", "event:Init", "doInit", "d:check", "d:event:Init", "d:doInit", "event:Playing", "doPlay", "d:event:Playing", "d:doPlay", "event:Paused"},
         State::Paused, true, State::Playing},
        {"Init to Playing", State::Init, State::Playing, true, {"event:Playing", "doPlay", "d:event:Playing", "d:doPlay"}, State::Playing, true, State::Playing},
        {"Init to Paused", State::Init, State::Paused, true, {"event:Playing", "doPlay", "d:event:Playing", "d:doPlay", "event:Paused"}, State::Paused, true, State::Playing},
        {"Playing to Paused", State::Playing, State::Paused, true, {"event:Paused"}, State::Paused, true, State::Playing},
        {"Paused to Playing (no doPlay)", State::Paused, State::Playing, true, {"event:Playing"}, State::Playing, true, State::Playing},
        {"Playing to Init (stop)", State::Playing, State::Init, true, {"event:Init", "d:event:Init"}, State::Init, false, State::Init},
        {"Paused to Init (pause of the dependencies)", State::Paused, State::Init, true, {"event:Init", "d:event:Paused"}, State::Init, false, State::Paused},
        {"Init to None", State::Init, State::None, true, {"event:None", "doDispose", "d:event:None", "d:doDispose"}, State::None, false, State::None},
        {"Playing to None", State::Playing, State::None, true,
         {"event:None", "d:event:Init", "doDispose", "d:event:None", "d:doDispose"}, State::None, false, State::None},
        {"Paused to None", State::Paused, State::None, true,
         {"event:None", "d:event:Init", "doDispose", "d:event:None", "d:doDispose"}, State::None, false, State::None},
        {"Playing to Playing", State::Playing, State::Playing, true, {}, State::Playing, true, State::Playing},
        {"None to None", State::None, State::None, true, {}, State::None, false, State::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> trace;
        TracedParticle p(trace);
        // Shares the trace vector with the owner, which lets one comparison prove how the entries
        // of the two systems interleave.
        auto dependency = std::make_shared<TracedParticle>(trace, "d:");
        p.particleDependencies.push_back(dependency);
        // Has to be set before the starting state is reached, since leaving None calls check().
        p.valid = c.valid;
        if (c.from != State::None) reach(p, c.from);
        // Drops the entries made while reaching the starting state, leaving just those of the
        // transition under test.
        trace.clear();
        p.setState(c.to);
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(p.state(), c.result);
        EXPECT_EQ(p.isHooked(), c.hooked);
        EXPECT_EQ(dependency->state(), c.dependency);
    }
}

TEST_F(ParticleLifeCycle, PlayingAndPauseSetters) {
    std::vector<std::string> trace;
    TracedParticle p(trace);
    p.setPlaying(false);  // None: nothing
    EXPECT_EQ(p.state(), State::None);
    // A null reference is accepted: the system still becomes ready.
    p.init(nullptr);
    EXPECT_TRUE(p.isReady());
    trace.clear();
    p.setPlaying(false);  // Init: nothing
    EXPECT_TRUE(trace.empty());
    p.setPlaying(true);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_FALSE(p.isPause());
    p.setPause(true);
    // isPlaying() stays true during a pause, so code that needs a running system has to ask
    // isPause() as well.
    EXPECT_TRUE(p.isPlaying());
    EXPECT_TRUE(p.isPause());
    // Stopping from Paused goes back to Init, not None, so the system remains initialised until
    // dispose().
    p.setPlaying(false);
    EXPECT_EQ(p.state(), State::Init);
    p.dispose();
    EXPECT_EQ(p.state(), State::None);
    EXPECT_FALSE(p.isReady());
}

TEST_F(ParticleLifeCycle, InitHandsTheReferenceOnAndPlayRebuildsAfterDispose) {
    std::vector<std::string> trace;
    TracedParticle p(trace);
    auto dependency = std::make_shared<TracedParticle>(trace, "d:");
    p.particleDependencies.push_back(dependency);
    Platform::Scene scene;
    auto* reference = scene.createObject("Refs")->addComponent<ParticleGPU::ParticleReference>();
    p.init(reference);
    EXPECT_EQ(dependency->reference.get(), reference);
    // Kept from before dispose() so that it can be compared with the block made by the later play.
    const auto firstBlock = p.mpb;
    ASSERT_TRUE(firstBlock);
    p.dispose();
    // Called in None without an init() beforehand: the request initialises the system on its way
    // to Playing.
    p.setPlaying(true);
    EXPECT_EQ(p.state(), State::Playing);
    EXPECT_NE(p.mpb, firstBlock);  // a later play rebuilds everything
}

// Drives the per-frame hook with the pipeline clock set by hand.
class ParticleStep : public ParticleLifeCycle {
protected:
    // The system parameter is unnamed because it isn't called directly. Raising the frame event
    // reaches whichever systems are hooked at that moment, so a stopped one gets nothing from
    // these frames.
    void run(TracedParticle&, float dt, int frames) {
        Platform::RenderContext context(device);
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the event is raised, so the first frame already sees an
            // interval of dt.
            XRP::XPipeline::time += dt;
            Platform::RenderPipelineManager::beginFrameRendering().raise(context, {});
        }
        context.submit();
    }
    Platform::Gfx::RecordingDevice device;
};

TEST_F(ParticleStep, StepsAtMostOncePerStepAndCatchesUpInOne) {
    struct Case {
        const char* name;
        float step;
        float dt;
        int frames;
        std::vector<float> deltas;
    };
    // With a step and a frame time of 0.25, the first frame has an interval of 0.25, which isn't
    // greater than the step. The second has 0.5 and steps over it whole. Four frames thus give two
    // deltas of 0.5. A frame of 1.0 with a step of 1/60 gives a single delta of 1.0, not sixty
    // small ones.
    const std::vector<Case> cases{
        {"frames twice as fast as the step: every second frame", 1.0f / 60.0f, 1.0f / 120.0f, 6, {1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f}},
        {"an interval equal to the step does not step (strict)", 0.25f, 0.25f, 4, {0.5f, 0.5f}},
        {"a long frame is one step over the whole interval", 1.0f / 60.0f, 1.0f, 2, {1.0f, 1.0f}},
        {"frames slower than the step: every frame", 1.0f / 60.0f, 0.05f, 3, {0.05f, 0.05f, 0.05f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is static and carries over between cases, so it is reset. A start other than
        // zero also shows that intervals count from the moment of play: measured from zero, the
        // first long frame would give 4.0 instead of 1.0.
        XRP::XPipeline::time = 3.0f;
        std::vector<std::string> trace;
        TracedParticle p(trace);
        p.computeMode = ParticleGPU::ParamState::All;
        p.step = c.step;
        p.setPlaying(true);
        run(p, c.dt, c.frames);
        // Stops the test on a size mismatch, because the loop below indexes both vectors with the
        // same counter.
        ASSERT_EQ(p.stepDeltas.size(), c.deltas.size());
        for (std::size_t i = 0; i < c.deltas.size(); ++i) EXPECT_NEAR(p.stepDeltas[i], c.deltas[i], 1e-5f) << "step " << i;
        EXPECT_EQ(p.indexFrame, static_cast<int>(c.deltas.size()));
        // Unhooks the system, so the frames of the next case don't reach it.
        p.dispose();
    }
}

TEST_F(ParticleStep, PausedDoesNotStepAndResumingSpansThePause) {
    std::vector<std::string> trace;
    TracedParticle p(trace);
    p.computeMode = ParticleGPU::ParamState::All;
    p.setPlaying(true);
    run(p, 0.05f, 2);
    ASSERT_EQ(p.stepDeltas.size(), 2u);
    p.setPause(true);
    run(p, 0.05f, 10);
    EXPECT_EQ(p.stepDeltas.size(), 2u);
    EXPECT_EQ(p.timer, 0.0f);
    p.setPause(false);
    run(p, 0.05f, 1);
    ASSERT_EQ(p.stepDeltas.size(), 3u);
    // The last step was before the pause, so the interval covers ten paused frames and the resumed
    // one: 11 * 0.05 = 0.55.
    EXPECT_NEAR(p.stepDeltas[2], 0.55f, 1e-4f);
    // Stopped: the hook is gone, so nothing steps.
    p.setPlaying(false);
    run(p, 0.05f, 3);
    EXPECT_EQ(p.stepDeltas.size(), 3u);
}

TEST_F(ParticleStep, GlobalsOnTheSharedBlockAndTheMaskOfPasses) {
    std::vector<std::string> trace;
    TracedParticle p(trace);
    p.num = 300;
    p.num2D = 2;
    p.computeMode = ParticleGPU::ParamState::All;
    p.setPlaying(true);
    run(p, 0.05f, 2);
    // Time on the block counts from play, not from the static clock: two frames of 0.05 give 0.1.
    // The fallback of -1 turns a property that was not set into a failed comparison.
    EXPECT_NEAR(p.mpb->getFloat(ParticleGPU::Property::time).value_or(-1.0f), 0.1f, 1e-5f);
    EXPECT_NEAR(p.mpb->getFloat(ParticleGPU::Property::deltaTime).value_or(-1.0f), 0.05f, 1e-5f);
    EXPECT_EQ(p.mpb->getInt(ParticleGPU::Property::indexFrame), 2);
    EXPECT_EQ(p.mpb->getInt(ParticleGPU::Property::numParticle), 300);
    EXPECT_EQ(p.mpb->getInt(ParticleGPU::Property::numParticleBuffer), 2);
    // Without Update in the run-time mask the system's own step does not run.
    p.stateEnabled = ParticleGPU::ParamState::Emit | ParticleGPU::ParamState::Render;
    run(p, 0.05f, 2);
    // The two further frames still raise indexFrame from 2 to 4, while update() isn't called and
    // the list of deltas keeps its size.
    EXPECT_EQ(p.stepDeltas.size(), 2u);
    EXPECT_EQ(p.indexFrame, 4);
}

TEST(ParticleLookups, TypedByKeyInListOrder) {
    std::vector<std::string> trace;
    TracedParticle p(trace);
    auto vars = std::make_shared<ParticleGPU::DataVariables>();
    auto color = std::make_shared<ParticleGPU::VariableColor>();
    color->key = "rateNum";
    auto single = std::make_shared<ParticleGPU::VariableSingle>();
    single->key = "speed";
    vars->_variables = {color, single};
    auto textures = std::make_shared<ParticleGPU::DataTextures>();
    auto raw = std::make_shared<ParticleGPU::TextureRaw>();
    raw->key = "noise";
    textures->_textures = {raw};
    auto collection = std::make_shared<ParticleGPU::DataCollection>();
    auto second = std::make_shared<ParticleGPU::VariableSingle>();
    second->key = "rateNum";
    collection->_variables = {second};
    // List order matters for the look-ups: "rateNum" exists twice, as a colour in the first entry
    // and as a single in the third.
    p.datas = {vars, textures, collection};
    auto bounds = std::make_shared<ParticleGPU::Basic::ExtendBounds>();
    p.extends = {bounds};

    // The colour with the key is skipped for its type; the search goes on to the collection.
    EXPECT_EQ(p.getVariable<ParticleGPU::VariableSingle>("rateNum"), second);
    EXPECT_EQ(p.getVariable<ParticleGPU::VariableColor>("rateNum"), color);
    EXPECT_EQ(p.getVariable<ParticleGPU::VariableSingle>("ratenum"), nullptr);  // ordinal comparison
    // The key exists, but on a single, so asking for a matrix yields null and not an object of
    // another type.
    EXPECT_EQ(p.getVariable<ParticleGPU::VariableMatrix>("speed"), nullptr);
    EXPECT_EQ(p.getTexture<ParticleGPU::TextureRaw>("noise"), raw);
    // Texture look-ups don't find variables, even when the key matches one.
    EXPECT_EQ(p.getTexture<ParticleGPU::TextureRaw>("speed"), nullptr);
    EXPECT_EQ(p.getData<ParticleGPU::DataTextures>(), textures);
    EXPECT_EQ(p.getData<ParticleGPU::DataIncludes>(), nullptr);
    EXPECT_EQ(p.getExtend<ParticleGPU::Basic::ExtendBounds>(), bounds);
    EXPECT_EQ(p.getExtends<ParticleGPU::Basic::ExtendBounds>().size(), 1u);
}

TEST(ParticleLookups, BoundsFromTheBoundsExtensionElseAHugeCube) {
    std::vector<std::string> trace;
    TracedParticle p(trace);
    EXPECT_EQ(p.bounds().extents, glm::vec3(5000.0f));
    auto bounds = std::make_shared<ParticleGPU::Basic::ExtendBounds>();
    // The second argument is the full size, so 4 on each axis reads back as extents of 2.
    bounds->bounds = Platform::Bounds(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(4.0f));
    p.extends = {bounds};
    p.init(nullptr);
    EXPECT_EQ(p.bounds().center, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(p.bounds().extents, glm::vec3(2.0f));
    p.dispose();
    // The extension is still in the list, yet after dispose() its box no longer counts and the
    // default extents return.
    EXPECT_EQ(p.bounds().extents, glm::vec3(5000.0f));
}

TEST(ParticleReferenceTable, SetReplacesGetReportsClearRemoves) {
    Platform::Scene scene;
    auto* reference = scene.createObject("Refs")->addComponent<ParticleGPU::ParticleReference>();
    auto* a = scene.createObject("A");
    auto* b = scene.createObject("B");
    reference->SetReferenceValue(7, a);
    reference->SetReferenceValue(9, b);
    // Id 7 is already taken, so this replaces its object and the size stays at 2.
    reference->SetReferenceValue(7, b);
    EXPECT_EQ(reference->size(), 2u);
    EXPECT_EQ(reference->GetReferenceValue(7), std::make_pair(static_cast<Platform::Object*>(b), true));
    // The second member of the pair tells whether the id has an entry, which a null object alone
    // can't show.
    EXPECT_EQ(reference->GetReferenceValue(8), std::make_pair(static_cast<Platform::Object*>(nullptr), false));
    reference->ClearReferenceValue(7);
    // Clearing an id without an entry changes nothing: the size drops from 2 to 1 through id 7
    // alone.
    reference->ClearReferenceValue(8);
    EXPECT_EQ(reference->size(), 1u);
    EXPECT_FALSE(reference->GetReferenceValue(7).second);
    // A destroyed object reads as none, but the entry stays.
    scene.destroy(b);
    EXPECT_EQ(reference->GetReferenceValue(9), std::make_pair(static_cast<Platform::Object*>(nullptr), true));
}

}  // namespace
}  // namespace ParticleTest
