// ParticleBasic and its parts on the recording device: state-buffer sizes, channel buffering, the pass
// order with its multiple-target writes and ping-pong swaps, the update's processed rows, emission by
// time (ramp, wrap, carry), the history ring, the floor grid, variables and data sources.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "ParticleFixture.h"
#include "platform/core/PropertyId.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderRegistration.h"
#include "showroom/particle_gpu/DataCameraRender.h"
#include "showroom/particle_gpu/DataCollections.h"
#include "showroom/particle_gpu/DataMeshPoints.h"
#include "showroom/particle_gpu/Func.h"
#include "showroom/particle_gpu/ParticleGPURegistration.h"
#include "platform/serialize/ContentLibrary.h"
#include "showroom/particle_gpu/Property.h"
#include "showroom/particle_gpu/Variables.h"
#include "showroom/particle_gpu/basic/DataParticle.h"
#include "showroom/particle_gpu/basic/ExtendBounds.h"
#include "showroom/particle_gpu/basic/ExtendEmitByTime.h"
#include "showroom/particle_gpu/basic/ExtendFillGridXZ.h"
#include "showroom/particle_gpu/basic/ExtendHistory.h"

namespace ParticleTest {
namespace {

using namespace ParticleGPU;
using namespace ParticleGPU::Basic;
using Platform::Gfx::RecordingDevice;

// The expected sizes fit a width that is the square root of the count rounded up to a power of
// two, with just enough rows below it. For 100 particles the root is 10, the width 16, and 100 /
// 16 = 6.25 needs 7 rows. For 512 the root is about 22.6, giving 32 x 16. A count of 0 still gets
// one texel, so a texture can be made.
TEST(ParticleBuffers, TextureSizes) {
    struct Case {
        int count;
        glm::ivec2 size;
    };
    for (const auto& c : std::vector<Case>{{512, {32, 16}}, {1000, {32, 32}}, {1, {1, 1}}, {100, {16, 7}},
                                           {4096, {64, 64}}, {65536, {256, 256}}, {0, {1, 1}}}) {
        EXPECT_EQ(Func::GetTextureSize(c.count), c.size) << c.count;
    }
}

// A second buffer is needed only where one and the same pass both reads and writes the channel.
// The last case shows the difference: emit reads and update writes, yet no single pass does both,
// so one buffer is enough. The second case is double buffered for the update pass alone, and its
// emit pass writes without swapping.
TEST(ParticleBuffers, ChannelsPingPongOnlyWhereAPassReadsAndWrites) {
    struct Case {
        const char* name;
        ParamState readable;
        ParamState writable;
        bool doubleBuffered;
        bool swapsInEmit;
        bool swapsInUpdate;
    };
    const std::vector<Case> cases{
        {"read and written by every pass", ParamState::All, ParamState::All, true, true, true},
        {"read by update, written by emit and update", ParamState::Update, ParamState::Emit | ParamState::Update, true, false, true},
        {"only read", ParamState::All, paramStateNone, false, false, false},
        {"only written", paramStateNone, ParamState::All, false, false, false},
        {"read by emit, written by update", ParamState::Emit, ParamState::Update, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleChannelRT channel;
        channel.readable = c.readable;
        channel.writable = c.writable;
        channel.setup({32, 16}, 3);
        EXPECT_EQ(channel.isDoubleBuffer, c.doubleBuffered);
        EXPECT_EQ(channel.buffer0->name(), "particleBufferRT3_0");
        // A single-buffered channel points both members at the same texture, so code that uses
        // buffer1 works without asking which kind of channel it has.
        EXPECT_EQ(channel.buffer1 == channel.buffer0, !c.doubleBuffered);
        if (c.doubleBuffered) {
            EXPECT_EQ(channel.buffer1->name(), "particleBufferRT3_1");
        }
        EXPECT_EQ(channel.buffer0->width(), 32);
        EXPECT_EQ(channel.buffer0->filterMode(), Platform::Gfx::FilterMode::Point);
        const auto src = channel.bufferSrc();
        channel.swap(ParamState::Emit);
        EXPECT_EQ(channel.bufferSrc() != src, c.swapsInEmit);
        // Puts the channel back to its first buffer, so the update swap is judged alone. Otherwise
        // a channel that swaps in both passes would be back at src after the second swap and the
        // check below would fail.
        channel.isSwap = false;
        channel.swap(ParamState::Update);
        EXPECT_EQ(channel.bufferSrc() != src, c.swapsInUpdate);
        channel.dispose();
        EXPECT_FALSE(channel.buffer0);
    }
}

// Drives whole frames of a scene with the recording device in place of a real one, so tests can
// read back which passes ran, what they wrote and which parameters they were given.
class ParticleFrames : public ParticleScene {
protected:
    // The base fixture asks for its device here; handing it the recording one is what fills the
    // records that drawsIn and the tests read.
    Platform::Gfx::GfxDevice* frameDevice() override { return &device; }
    // Frames of 1/30 s until the pipeline exists and the system plays; the device then holds nothing.
    void start(AParticle& system) {
        // The frame must come before setPlaying, as the pipeline has to exist by then. The records
        // are cleared last, so a test sees only what its own frames draw and not what the play
        // itself recorded, such as cleared channels.
        frame(1.0f / 30.0f);
        system.setPlaying(true);
        device.clearRecords();
    }
    std::vector<const RecordingDevice::Draw*> drawsIn(const std::string& group) const { return device.drawsIn(group); }

    RecordingDevice device;
};

// Follows one step through its buffers. Each channel starts with _0 as source: emit reads _0,
// writes _1 and swaps; update reads _1, writes _0 and swaps. Two swaps leave _0 as the source for
// the renderer. A step without emission swaps once, so it ends on the other buffer.
TEST_F(ParticleFrames, EmitThenUpdateWriteEveryChannelAtOnceAndSwap) {
    BasicSystem basic(512);
    auto& p = *basic.system;
    start(p);
    frame(1.0f / 30.0f);
    const auto emits = drawsIn("Particle/Emit");
    const auto updates = drawsIn("Particle/Update");
    ASSERT_EQ(emits.size(), 1u);
    ASSERT_EQ(updates.size(), 1u);
    // The emit pass writes both channels' second buffers at once; after the swap the update pass reads
    // them and writes the first buffers.
    EXPECT_EQ(emits[0]->targets, (std::vector<std::string>{"particleBufferRT0_1", "particleBufferRT1_1"}));
    EXPECT_EQ(emits[0]->pass, "Emit");
    EXPECT_EQ(emits[0]->textures.at("ParticleBufferRT0"), "particleBufferRT0_0");
    EXPECT_EQ(updates[0]->targets, (std::vector<std::string>{"particleBufferRT0_0", "particleBufferRT1_0"}));
    EXPECT_EQ(updates[0]->pass, "Update");
    EXPECT_EQ(updates[0]->textures.at("ParticleBufferRT1"), "particleBufferRT1_1");
    // The range is half open: 0 to 512 covers particles 0 to 511. An empty range is given as start
    // and end both equal to the count, which is what the update pass sees afterwards.
    EXPECT_EQ(emits[0]->floatValue("startID"), 0.0f);
    EXPECT_EQ(emits[0]->floatValue("endID"), 512.0f);
    // The range is spent after the emit pass.
    EXPECT_EQ(updates[0]->floatValue("startID"), 512.0f);
    // The shader gets the state texture's width, 32 for 512 particles, matching the size table
    // above.
    EXPECT_EQ(updates[0]->floatValue("wParticleRT"), 32.0f);
    // The renderer: one instanced draw of all particles reading the state the update wrote.
    std::vector<const RecordingDevice::Draw*> particles;
    for (const auto& d : device.draws())
        if (d.material == "ParticleBillboard") particles.push_back(&d);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0]->instanceCount, 512);
    EXPECT_EQ(particles[0]->floatValue("instOffset"), 0.0f);
    EXPECT_EQ(particles[0]->textures.at("ParticleBufferRT0"), "particleBufferRT0_0");

    // The next step emits nothing more and ping-pongs the other way.
    device.clearRecords();
    // No emit pass runs now, so the update pass finds _0 as the source and writes _1.
    frame(1.0f / 30.0f);
    EXPECT_TRUE(drawsIn("Particle/Emit").empty());
    const auto second = drawsIn("Particle/Update");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->targets, (std::vector<std::string>{"particleBufferRT0_1", "particleBufferRT1_1"}));
    EXPECT_EQ(second[0]->textures.at("ParticleBufferRT0"), "particleBufferRT0_0");
    // Tests that play a system dispose of it before they end, while the fixture's device still
    // exists.
    p.dispose();
}

// Both buffers have to be cleared, as a pass that reads the one left out would bring back
// particles of the previous play. The loop runs twice to show that this happens at each play and
// not just at the first.
TEST_F(ParticleFrames, ResetOnPlayClearsBothBuffersOfEveryChannelAtEachPlay) {
    BasicSystem basic(64);
    basic.system->isResetChannelsOnPlay = true;
    frame(1.0f / 30.0f);
    for (int play = 0; play < 2; ++play) {
        device.clearRecords();
        basic.system->setPlaying(true);
        std::vector<std::string> cleared;
        // Each clear appears as a pass of its own, so the first colour target names the buffer;
        // passes without a colour target are skipped.
        for (const auto& pass : device.passes())
            if (!pass.colors.empty()) cleared.push_back(pass.colors[0].name);
        EXPECT_EQ(cleared, (std::vector<std::string>{"particleBufferRT0_0", "particleBufferRT0_1", "particleBufferRT1_0",
                                                      "particleBufferRT1_1"}))
            << "play " << play;
        // Stopping makes the next setPlaying(true) a new play that resets again.
        basic.system->setPlaying(false);
    }
    basic.system->dispose();
}

TEST_F(ParticleFrames, UpdateCoversTheRowsOfDrawnParticles) {
    BasicSystem basic(512);
    basic.render->rangeInstance = {0, 100};
    start(*basic.system);
    frame(1.0f / 30.0f);
    const auto updates = drawsIn("Particle/Update");
    ASSERT_EQ(updates.size(), 1u);
    // The fallback of -1 is no valid row fraction, so a missing processRange fails the checks
    // instead of passing as 0.
    const auto range = updates[0]->vectorValue("processRange").value_or(glm::vec4(-1.0f));
    EXPECT_FLOAT_EQ(range.y, 4.0f / 16.0f);
    EXPECT_EQ(range.x, 0.0f);
    EXPECT_EQ(drawsIn("Particle/Emit")[0]->vectorValue("processRange"), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
    basic.system->dispose();
}

// Pausing stops the emit and update passes but not the renderer: two frames give two billboard
// draws of the unchanged state.
TEST_F(ParticleFrames, APausedSystemDrawsButDoesNotStep) {
    BasicSystem basic(64);
    start(*basic.system);
    frame(1.0f / 30.0f);
    basic.system->setPause(true);
    device.clearRecords();
    frame(1.0f / 30.0f);
    frame(1.0f / 30.0f);
    EXPECT_TRUE(drawsIn("Particle").empty());
    std::size_t drawn = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& d : device.draws()) drawn += d.material == "ParticleBillboard";
    EXPECT_EQ(drawn, 2u);
    basic.system->dispose();
}

// The update pass runs once per camera that counts: Second Camera and the one already in the scene
// give 2, and the preview camera adds none. Emission does not multiply with the cameras, as its
// range is spent after the first pass.
TEST_F(ParticleFrames, PerCameraProcessingRunsThePassesForEveryCameraButPreviews) {
    BasicSystem basic(64);
    basic.system->isProcessPerCamera = true;
    auto* second = scene.createObject("Second Camera")->addComponent<Platform::Camera>();
    auto* preview = scene.createObject("Preview Camera")->addComponent<Platform::Camera>();
    preview->setCameraType(Platform::CameraType::Preview);
    second->setDepth(1.0f);
    start(*basic.system);
    frame(1.0f / 30.0f);
    EXPECT_EQ(drawsIn("Particle/Update").size(), 2u);
    EXPECT_EQ(drawsIn("Particle/Emit").size(), 1u);  // emit-all emits once per play
    basic.system->dispose();
}

// The history is a texture array used as a ring, bound as a third target next to the two channel
// buffers whenever a history step is due. Frames of 0.06 s are longer than the step of 0.05 s, so
// every frame from the second on is due.
TEST_F(ParticleFrames, HistoryWritesTheRingSliceAsAnExtraTarget) {
    BasicSystem basic(64);
    auto history = std::make_shared<ExtendHistory>();
    history->setName("Trail");
    history->num = 4;
    history->step = 0.05f;
    history->indexChannels = {{0, 0}};
    basic.system->extends.push_back(history);
    start(*basic.system);
    std::vector<int> slices;
    for (int i = 0; i < 7; ++i) {
        device.clearRecords();
        frame(0.06f);
        const auto updates = drawsIn("Particle/Update");
        ASSERT_EQ(updates.size(), 1u);
        // The first step after play spans the pipeline clock's previous frame only (1/30 s < step).
        if (updates[0]->targets.size() == 2u) {
            // Only the first frame may go without the extra target; a later one that misses it
            // fails here.
            EXPECT_EQ(i, 0);
            EXPECT_EQ(basic.system->mpb->getFloat(Property::stepHistory), 0.0f);
            continue;
        }
        ASSERT_EQ(updates[0]->targets.size(), 3u) << "frame " << i;
        EXPECT_EQ(updates[0]->targets[2], "dataHistoryBuffer_Trail0");
        // The basic shader reads no history parameters, so they are checked on the shared block.
        EXPECT_EQ(basic.system->mpb->getFloat(Property::stepHistory), 1.0f);
        // A missing index becomes -1, which no ring of 4 slices contains, so it shows up in the
        // comparison below.
        slices.push_back(basic.system->mpb->getInt(Property::indexHistoryDst).value_or(-1));
    }
    // The ring moves back by one slice per step, from num - 2 (the slice before the initial num - 1).
    EXPECT_EQ(slices, (std::vector<int>{2, 1, 0, 3, 2, 1}));
    const auto& passes = device.passes();
    // Searching from the back finds the last pass with the extra target. Its slice has to be 1,
    // the last entry of the list above, which ties the index the shader is told to the slice that
    // is really bound.
    const auto slice = std::find_if(passes.rbegin(), passes.rend(), [](const auto& p) { return p.colors.size() == 3; });
    ASSERT_NE(slice, passes.rend());
    EXPECT_EQ(slice->colors[2].slice, 1);
    basic.system->dispose();
}

// Runs the extension without a scene by filling in just what it reads: a channel, a property block
// and the texture size. The timer is set by hand, so each step's result can be worked out from
// timer / step.
TEST(ParticleHistory, StepsOnlyWhenDueAndReportsTheFraction) {
    ParticleBasic system;
    ParticleChannelRT channel;
    system.channelRTs.push_back(channel);
    system.mpb = std::make_shared<Platform::MaterialPropertyBlock>();
    system.size = {8, 8};
    ExtendHistory history;
    history.num = 3;
    history.step = 0.1f;
    history.indexChannels = {{0, 1}, {0, 2}, {5, 0}};
    history.setup(&system);
    // Three entries collapse to one recorded channel: channel 0 is named twice but stored once,
    // and channel 5 does not exist. So there is a single array with 3 slices, and the index starts
    // at num - 1 = 2.
    EXPECT_EQ(history.recordedChannels(), std::vector<int>{0});
    EXPECT_EQ(system.buffersDstEx.size(), 1u);
    EXPECT_EQ(system.buffersDstEx[0]->volumeDepth(), 3);
    EXPECT_EQ(system.indexBufferDstEx, 2);
    struct Step {
        float timer;
        bool writes;
        int slice;
        float ratio;
    };
    // A step writes when timer / step passes a new whole number, and the ratio is the fraction
    // left over. At 0.12 the quotient is 1.2: it writes slice 1 with ratio 0.2. At 0.15 it is 1.5,
    // still in step 1, so nothing is written but the ratio moves on. At 0.35 the index goes below
    // 0 and wraps to slice 2.
    const std::vector<Step> steps{{0.05f, false, 2, 0.5f}, {0.12f, true, 1, 0.2f}, {0.15f, false, 1, 0.5f},
                                  {0.21f, true, 0, 0.1f}, {0.35f, true, 2, 0.5f}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.timer);
        system.timer = s.timer;
        history.process(ParamState::Update);
        EXPECT_EQ(system.isDstEx, s.writes);
        EXPECT_EQ(system.indexBufferDstEx, s.slice);
        EXPECT_NEAR(system.mpb->getFloat(Property::ratioStepHistory).value_or(-1.0f), s.ratio, 1e-4f);
        EXPECT_EQ(system.mpb->getFloat(Property::stepHistory), s.writes ? 1.0f : 0.0f);
    }
    // The system was assembled by hand and is never disposed of, so the test releases the arrays
    // that setup made.
    for (const auto& a : system.buffersDstEx) a->release();
}

// The start is a fractional position that grows by rate x time x ramp, where the ramp rises from 0
// to 1 over the first 10 seconds. The particles emitted are the whole numbers between the old and
// the new position; the rest is carried in the returned start.
TEST(ParticleEmitByTime, RampWrapAndCarry) {
    struct Case {
        const char* name;
        float start, deltaTime, timer;
        int rateNum;
        int num;
        int startID, endID;
        float after;
        bool emits;
    };
    const float dt = 1.0f / 60.0f;
    // In the first case 100 / 60 x 0.1 = 0.167 particles: the range 0 to 0 is empty, yet emits is
    // true because the position moved. In the second 10 + 1.667 = 11.667 gives 10 to 11. In the
    // third 511.5 + 1 would pass 512, so the range begins again at 0 and the position becomes 1.
    // When nothing is emitted, both IDs equal the count and the start is unchanged.
    const std::vector<Case> cases{
        {"one second after play: a tenth of the rate", 0.0f, dt, 1.0f, 100, 512, 0, 0, 100.0f * dt * 0.1f, true},
        {"after the ramp: the full rate", 10.0f, dt, 10.0f, 100, 512, 10, 11, 10.0f + 100.0f * dt, true},
        {"past the end wraps to particle 0", 511.5f, 1.0f, 20.0f, 1, 512, 0, 1, 1.0f, true},
        {"at play nothing is emitted", 0.0f, dt, 0.0f, 100, 512, 512, 512, 0.0f, false},
        {"a rate of 0 emits nothing", 5.0f, dt, 20.0f, 0, 512, 512, 512, 5.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = ExtendEmitByTime::emitRange(c.start, c.deltaTime, c.timer, c.rateNum, 10.0f, c.num);
        EXPECT_EQ(r.startID, c.startID);
        EXPECT_EQ(r.endID, c.endID);
        EXPECT_NEAR(r.start, c.after, 1e-4f);
        EXPECT_EQ(r.emits, c.emits);
    }
    // Per step: about 0.167 one second after play, 1.667 after ten seconds.
    EXPECT_NEAR(ExtendEmitByTime::emitRange(0.0f, dt, 1.0f, 100, 10.0f, 512).start, 0.1667f, 1e-3f);
    EXPECT_NEAR(ExtendEmitByTime::emitRange(0.0f, dt, 10.0f, 100, 10.0f, 512).start, 1.667f, 1e-3f);
    // The carried fraction: 3 particles per second at 60 steps per second emit 3 a second on average.
    float start = 0.0f;
    int emitted = 0;
    // 600 steps of 1/60 s are 10 seconds, so 30 particles are due. Each step adds only 0.05, so
    // about 19 of 20 steps have an empty range; dropping the fraction each time would emit none at
    // all. A timer of 100 keeps the ramp out of it, and the position stays far below 512, so no
    // wrap disturbs the sum.
    for (int i = 0; i < 600; ++i) {
        const auto r = ExtendEmitByTime::emitRange(start, dt, 100.0f, 3, 10.0f, 512);
        emitted += r.endID - r.startID;
        start = r.start;
    }
    EXPECT_NEAR(emitted, 30, 1);
}

// 600 particles a second from play on, drawn by the emit pass.
std::shared_ptr<ExtendEmitByTime> emitInEmitPass(BasicSystem& basic) {
    // The system comes with an extension that emits everything at play; it has to go, or its range
    // would mix with that of the timed emitter.
    basic.system->extends.clear();
    auto emitter = std::make_shared<ExtendEmitByTime>();
    // The state picks the pass that consumes the range. The authored rain and snow use Update
    // instead, so this covers the other choice.
    emitter->_state = ParamState::Emit;
    emitter->rateNum = 600;
    emitter->startDelay = 0.0f;
    basic.system->extends.push_back(emitter);
    return emitter;
}

// A pass may skip rows only if it does not swap, since skipped rows then simply stay in the buffer
// that is read next. Both channels are made unreadable for emit, so that pass writes in place.
TEST_F(ParticleFrames, EmitByTimeInTheEmitPassDrawsTheRowsOfItsRange) {
    BasicSystem basic(512);
    const auto emitter = emitInEmitPass(basic);
    // Channel 1 is read only by the update pass: the emit pass swaps nothing and may keep to its rows.
    basic.system->channelRTs[1].readable = ParamState::Update;
    // Set before the system starts, because the channel's setup chooses single or double buffering
    // from these flags. The update pass still reads and writes, so the channels stay double
    // buffered.
    basic.system->channelRTs[0].readable = ParamState::Update;
    start(*basic.system);
    frame(0.1f);
    frame(0.1f);
    auto emits = drawsIn("Particle/Emit");
    ASSERT_EQ(emits.size(), 2u);
    // 600 per second over the second step's 0.1 s, carried on from where the first step ended.
    const float first = emits[1]->floatValue("startID").value_or(-1.0f);
    const float end = emits[1]->floatValue("endID").value_or(-1.0f);
    // The two fallbacks differ on purpose: if both values were missing, -1 and -2 would not
    // compare equal.
    EXPECT_EQ(first, emits[0]->floatValue("endID").value_or(-2.0f));
    // 600 per second over 0.1 s is 60; the tolerance of 1 is for the fraction cut off at either
    // end.
    EXPECT_NEAR(end - first, 60.0f, 1.0f);
    // The range widens to whole rows of 32, as fractions of 16 rows. Particles 20 to 80, for
    // example, lie in rows 0 to 2, which gives 0 and 3 / 16.
    EXPECT_EQ(emits[1]->vectorValue("processRange"),
              glm::vec4(std::floor(first / 32.0f) / 16.0f, std::ceil(end / 32.0f) / 16.0f, 0.0f, 0.0f));
    // Makes sure that the range is really a partial one; a full range would say nothing about
    // skipping rows.
    EXPECT_LT(emits[1]->vectorValue("processRange").value_or(glm::vec4(1.0f)).y, 1.0f);
    basic.system->dispose();
}

// The counterpart of the test above with the channels left as they are: emit reads and writes
// them, so it swaps and has to copy each row to the other buffer, however few particles are new.
TEST_F(ParticleFrames, EmitByTimeCoversEveryRowWhenTheEmitPassSwaps) {
    BasicSystem basic(512);
    const auto emitter = emitInEmitPass(basic);
    start(*basic.system);
    frame(0.1f);
    const auto emits = drawsIn("Particle/Emit");
    ASSERT_EQ(emits.size(), 1u);
    // A ranged pass would leave the other rows of the swapped-in buffer one pass old.
    EXPECT_EQ(emits[0]->vectorValue("processRange"), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
    basic.system->dispose();
}

// Requests are not run at once: render() schedules work for the next frame, and a second call
// before that frame adds nothing. Without autoRender the schedule ends after one frame; with it,
// it stays until dispose.
TEST_F(ParticleFrames, ACameraRenderWithoutAutoRenderDrawsOncePerRequest) {
    auto cameraRender = std::make_shared<DataCameraRender>();
    cameraRender->autoRender = false;
    cameraRender->size = {16, 16};
    cameraRender->position = {0.0f, 10.0f, 0.0f};
    cameraRender->rotation = glm::quat(glm::radians(glm::vec3(90.0f, 0.0f, 0.0f)));
    BasicSystem basic(64);
    basic.system->datas.push_back(cameraRender);
    start(*basic.system);
    // Counts passes by the name of their first colour target, as the camera's render goes into its
    // own texture and not into a particle group.
    const auto rendersInto = [&] {
        return std::count_if(device.passes().begin(), device.passes().end(), [](const auto& pass) {
            return !pass.colors.empty() && pass.colors[0].name == "CameraRender_CameraRender";
        });
    };
    cameraRender->render();
    cameraRender->render();
    frame(1.0f / 30.0f);
    EXPECT_EQ(rendersInto(), 1);
    EXPECT_FALSE(cameraRender->isRendering());
    device.clearRecords();
    frame(1.0f / 30.0f);
    EXPECT_EQ(rendersInto(), 0);
    // With autoRender every frame renders until dispose.
    cameraRender->autoRender = true;
    // Setting autoRender alone starts nothing here, since the earlier request is used up; this
    // call schedules the rendering that then repeats.
    cameraRender->render();
    for (int i = 0; i < 2; ++i) {
        device.clearRecords();
        frame(1.0f / 30.0f);
        EXPECT_EQ(rendersInto(), 1);
    }
    // Disposing of the system ends the rendering of its data sources too, as the next frame shows.
    basic.system->dispose();
    device.clearRecords();
    frame(1.0f / 30.0f);
    EXPECT_EQ(rendersInto(), 0);
}

// The matrix takes a world position straight to texture coordinates from 0 to 1 and a depth from 0
// to 1. The view is orthographic, so x, y and z are read without dividing by w.
TEST(ParticleFunc, WorldToTextureOfAnOrthographicView) {
    Platform::Scene scene;
    auto* camera = scene.createObject("Top")->addComponent<Platform::Camera>();
    camera->setOrthographic(true);
    // The size is half the view's height. With an aspect of 1 the view reaches 5 units to each
    // side of the camera at x = 1, so x = 6 lies on the edge.
    camera->setOrthographicSize(5.0f);
    camera->setAspect(1.0f);
    camera->setFarClipPlane(20.0f);
    camera->transform()->setPosition({1.0f, 10.0f, 2.0f});
    camera->transform()->setEulerAngles({90.0f, 0.0f, 0.0f});  // looking down
    const glm::mat4 m = Func::GetMtxWorld2Texture(*camera);
    // Straight below the camera, 10 units down: the centre of the texture at half the far distance.
    const glm::vec4 centre = m * glm::vec4(1.0f, 0.0f, 2.0f, 1.0f);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 0.5f, 1e-5f);
    // Half the view's height (5 units) to the right: the right edge.
    EXPECT_NEAR((m * glm::vec4(6.0f, 0.0f, 2.0f, 1.0f)).x, 1.0f, 1e-5f);
}

// Loads the real content files and checks the parts that other code looks up by type or key, so a
// renamed key or a dropped extension fails here rather than in a running scene.
TEST(ParticleContent, TheAuthoredSystemsLoadWithTheirParts) {
    // The library creates objects by their registered type names, so the types must be known
    // before the first load.
    ParticleGPU::registerParticleGPUTypes();
    Platform::registerRenderTypes();
    Platform::ContentLibrary library(contentDir());
    for (const char* name : {"rain", "snow", "stars", "ota", "festival"}) {
        SCOPED_TRACE(name);
        std::string error;
        const auto system = library.loadAs<ParticleBasic>(std::string("assets/particles/") + name + ".json", &error);
        ASSERT_TRUE(system) << error;
        EXPECT_EQ(system->computeMode, ParamState::All);
        // This number is the index of the pass in the shader, and the findPass check further down
        // confirms that the shader's "Update" pass sits at the same index. Reordering the shader's
        // passes breaks both.
        EXPECT_EQ(system->passUpdate, 1);
        ASSERT_EQ(system->channelRTs.size(), 2u);
        EXPECT_EQ(system->channelRTs[0].format, Platform::Gfx::Format::RGBA16F);
        EXPECT_EQ(system->channelRTs[1].readable, ParamState::All);
        // The weather emits by time at the rate the environment sets; the others all at play.
        const bool weather = std::string_view(name) == "rain" || std::string_view(name) == "snow";
        if (weather) {
            const auto emit = system->getExtend<ExtendEmitByTime>();
            ASSERT_TRUE(emit);
            // Weather emits inside the update pass, so the timed range is read there and no
            // separate emit draw is needed for it.
            EXPECT_EQ(emit->state(), ParamState::Update);
            EXPECT_GT(emit->rateNum, 0);
        } else {
            const auto emit = system->getExtend<ExtendEmitAll>();
            ASSERT_TRUE(emit);
            EXPECT_EQ(emit->state(), ParamState::Emit);
        }
        const auto velocity = system->getVariable<VariableSingle>("emitCenter");
        ASSERT_TRUE(velocity);
        EXPECT_EQ(velocity->format(), VariableFormat::Float4);
        EXPECT_EQ(velocity->valueUpdateType, ValueUpdateType::Static);
        ASSERT_EQ(system->renders.size(), 1u);
        const auto render = std::dynamic_pointer_cast<RenderDirectMeshDynamic>(system->renders[0]);
        ASSERT_TRUE(render);
        EXPECT_EQ(render->meshDynamicType, MeshDynamicType::RegularPolygon);
        EXPECT_EQ(render->rangeInstance, glm::ivec2(0, -1));
        // Every authored system names its shader and material (a system with passes and no shader refuses
        // to start).
        ASSERT_TRUE(system->shader);
        ASSERT_TRUE(render->mat);
        EXPECT_EQ(system->shader->findPass("Update"), 1) << "the basic shader's passes";
        EXPECT_TRUE(render->mat->shader());
    }
    // The festival scene finds its four variables by key and type.
    const auto festival = library.loadAs<ParticleBasic>("assets/particles/festival.json");
    ASSERT_TRUE(festival);
    EXPECT_TRUE(festival->getVariable<VariableMatrix>("mtxMV"));
    EXPECT_TRUE(festival->getVariable<VariableMatrix>("mtxP"));
    EXPECT_TRUE(festival->getVariable<VariableSingle>("ratio"));
    EXPECT_TRUE(festival->getVariable<VariableSingle>("enable"));
    // Shooting stars only draw, flown by the environment's schedule through their material: up to
    // three streaks, one until the schedule sets the count.
    std::string shootingError;
    const auto shooting = library.loadAs<ParticleBasic>("assets/particles/shootingstars.json", &shootingError);
    ASSERT_TRUE(shooting) << shootingError;
    EXPECT_EQ(shooting->computeMode, ParamState::Render);
    ASSERT_EQ(shooting->renders.size(), 1u);
    EXPECT_EQ(shooting->renders[0]->rangeInstance, glm::ivec2(0, 1));
    // Nothing but the material draws the streaks, so it must be there together with its shader.
    ASSERT_TRUE(shooting->renders[0]->mat && shooting->renders[0]->mat->shader());
    shooting->setPlaying(true);
    EXPECT_EQ(shooting->state(), State::Playing);
    shooting->dispose();
    // The splashes only draw: no shader is needed, and the floor grid sets the renderer's count. The
    // rain carries them as its dependency.
    const auto splash = library.loadAs<ParticleBasic>("assets/particles/rainsplash.json");
    ASSERT_TRUE(splash);
    ASSERT_EQ(library.loadAs<ParticleBasic>("assets/particles/rain.json")->particleDependencies.size(), 1u);
    // Compares pointers, not contents: the library has to hand out the object already loaded as
    // splash. With a second copy, the splashes that rain depends on would not be the ones other
    // code holds.
    EXPECT_EQ(library.loadAs<ParticleBasic>("assets/particles/rain.json")->particleDependencies[0], splash);
    EXPECT_EQ(splash->computeMode, ParamState::Render);
    ASSERT_TRUE(splash->getExtend<ExtendFillGridXZ>());
    EXPECT_FLOAT_EQ(splash->getExtend<ExtendFillGridXZ>()->cellSize, 0.3f);
    splash->setPlaying(true);
    // The state changes within the setPlaying call, with no frame in between.
    EXPECT_EQ(splash->state(), State::Playing);
    splash->dispose();
    const auto ota = library.loadAs<ParticleBasic>("assets/particles/ota.json");
    ASSERT_TRUE(ota);
    ASSERT_TRUE(ota->getExtend<ExtendBounds>());
    EXPECT_EQ(ota->getExtend<ExtendBounds>()->bounds.extents, glm::vec3(2.0f, 2.0f, 3.5f));
}

// The check comes before any change of state: the system stays at None, listeners hear nothing and
// exactly one error is logged, so a refused start cannot be taken for a short play.
TEST(ParticleBasicCheck, AShaderIsNeededForEmitAndUpdate) {
    TestSupport::LogCapture log;
    ParticleBasic system;
    system.setName("Rain");
    system.computeMode = ParamState::All;
    bool raised = false;
    system.onStateChanged.add([&](State) { raised = true; });
    system.setPlaying(true);
    EXPECT_EQ(system.state(), State::None);
    EXPECT_FALSE(raised);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("shader is missing"), std::string::npos);
    // A render-only system needs no shader.
    ParticleBasic drawOnly;
    // The compute mode is left at its default here, which therefore asks for neither emit nor
    // update.
    drawOnly.setPlaying(true);
    EXPECT_EQ(drawOnly.state(), State::Playing);
    drawOnly.dispose();
}

// The wedge direction is 90 degrees minus the yaw, rounded to the nearest multiple of 45 and kept
// between 0 and 360. Yaw 10 gives 80, which rounds to 90; yaw -135 gives 225. Multiples of 90 use
// the axis layout and the odd multiples of 45 the diagonal one, whose parameters hold half the
// root of 2 and the root of 2.
TEST(ParticleFillGrid, WedgeAlignedToTheNearest45Degrees) {
    struct Case {
        const char* name;
        float yaw;
        float aligned;  // degrees
        glm::vec4 paramFillGrid1;
    };
    const std::vector<Case> cases{
        {"looking along +z: axis wedge at 90", 0.0f, 90.0f, {1.0f, 1.0f, 0.0f, 0.0f}},
        {"yaw 45: diagonal wedge", 45.0f, 45.0f, {0.70710677f, 1.4142135f, -0.70710677f, 0.0f}},
        {"yaw 90: axis wedge at 0", 90.0f, 0.0f, {1.0f, 1.0f, 0.0f, 0.0f}},
        {"yaw -135: diagonal at 225", -135.0f, 225.0f, {0.70710677f, 1.4142135f, -0.70710677f, 0.0f}},
        {"yaw 10: still the axis wedge at 90", 10.0f, 90.0f, {1.0f, 1.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Scene scene;
        auto* camera = scene.createObject("Main Camera")->addComponent<Platform::Camera>();
        camera->transform()->setPosition({0.0f, 1.5f, 0.0f});
        // The downward pitch of 30 degrees makes the view meet the floor, so there are cells to
        // count.
        camera->transform()->setEulerAngles({30.0f, c.yaw, 0.0f});
        ParticleBasic system;
        auto render = std::make_shared<RenderDirectProcedural>();
        system.renders.push_back(render);
        system.mpb = std::make_shared<Platform::MaterialPropertyBlock>();
        ExtendFillGridXZ grid;
        grid.setup(&system);
        grid.process(ParamState::Update);
        EXPECT_NEAR(glm::degrees(grid.rotRadianAligned()), c.aligned, 1e-3f);
        EXPECT_EQ(grid.paramFillGrid1, c.paramFillGrid1);
        EXPECT_GT(grid.instanceCount(), 0);
        // The grid passes its cell count to the renderer through rangeInstance, so the number of
        // instances drawn follows the view.
        EXPECT_EQ(render->rangeInstance.y, grid.instanceCount());
        EXPECT_FALSE(grid.isDirty);
        // Unmoved: nothing is recomputed.
        render->rangeInstance.y = -7;
        grid.process(ParamState::Render);
        EXPECT_EQ(render->rangeInstance.y, -7);
        grid.dispose();
    }
}

TEST(ParticleFillGrid, CellCountsAndTheFloorRange) {
    // The counts fit n x (n + 1) times the second argument, with n the first argument rounded: 3 x
    // 4 x 1 = 12, and 10 x 11 x 0.5 = 55. Halves round to the even neighbour, so 2.5 gives 2 x 3 =
    // 6 but 3.5 gives 4 x 5 = 20.
    EXPECT_EQ(ExtendFillGridXZ::calcNum(3.0f, 1.0f), 12);
    EXPECT_EQ(ExtendFillGridXZ::calcNum(2.5f, 1.0f), 6);   // 2.5 rounds to 2 (ties to even)
    EXPECT_EQ(ExtendFillGridXZ::calcNum(3.5f, 1.0f), 20);  // 3.5 rounds to 4
    EXPECT_EQ(ExtendFillGridXZ::calcNum(10.0f, 0.5f), 55);
    EXPECT_EQ(ExtendFillGridXZ::calcNum(0.0f, 2.0f), 0);

    // A camera 2 m up looking 45° down along +z: the bottom corners meet the floor closer than the
    // top ones, which (above the horizon) also meet it.
    Platform::Scene scene;
    auto* camera = scene.createObject("Main Camera")->addComponent<Platform::Camera>();
    camera->setFieldOfView(30.0f);
    camera->setAspect(1.0f);
    camera->transform()->setPosition({0.0f, 2.0f, 0.0f});
    camera->transform()->setEulerAngles({45.0f, 0.0f, 0.0f});
    // The corner directions are shared static state that calcRangeParam reads. They have to be
    // computed again whenever the camera turns, as is done below; otherwise the range would belong
    // to the old view.
    ExtendFillGridXZ::frustumCorners = ExtendFillGridXZ::cornerDirections(*camera);
    float fovH = 0.0f;
    glm::vec2 range{0.0f};
    ExtendFillGridXZ::calcRangeParam({0.0f, 2.0f, 0.0f}, 0.0f, glm::radians(90.0f), fovH, range);
    // Bottom edge 60° below the horizon: 2 / tan 60° ahead; top edge 30° below: 2 / tan 30°.
    EXPECT_NEAR(range.x, 2.0f / std::tan(glm::radians(60.0f)), 0.02f);
    EXPECT_NEAR(range.y, 2.0f / std::tan(glm::radians(30.0f)), 0.05f);
    // The bottom corners (±tan 15°, −tan 15°, 1) pitched 45° down: 2·atan(tan 15° / (cos 45° (1 − tan 15°))).
    const float t = std::tan(glm::radians(15.0f));
    // The expected angle is about 54.7 degrees, much wider than the 30 degrees of the view itself,
    // because the steep bottom corners spread out when projected onto the floor.
    EXPECT_NEAR(fovH, glm::degrees(2.0f * std::atan(t / (std::cos(glm::radians(45.0f)) * (1.0f - t)))), 0.05f);
    // Looking up: no far hits, the far range is open.
    camera->transform()->setEulerAngles({-20.0f, 0.0f, 0.0f});
    ExtendFillGridXZ::frustumCorners = ExtendFillGridXZ::cornerDirections(*camera);
    ExtendFillGridXZ::calcRangeParam({0.0f, 2.0f, 0.0f}, 0.0f, glm::radians(90.0f), fovH, range);
    EXPECT_EQ(range.y, 100000.0f);
}

// The format decides how a value reaches the property block. Int and Uint cut 3.7 down to 3,
// scalar Bool and Real are written as the float 3.7, and the formats with several components store
// the whole vector unconverted, even Int3 and Bool4. An unknown format writes nothing.
TEST(ParticleVariables, FormatsAndPeriods) {
    struct Case {
        VariableFormat format;
        bool isInt;
        bool isVector;
        bool writes;
    };
    const std::vector<Case> cases{
        {VariableFormat::Float, false, false, true}, {VariableFormat::Int, true, false, true},
        {VariableFormat::Uint, true, false, true},   {VariableFormat::Bool, false, false, true},
        {VariableFormat::Real, false, false, true},  {VariableFormat::Real2, false, true, true},
        {VariableFormat::Int3, false, true, true},   {VariableFormat::Bool4, false, true, true},
        {static_cast<VariableFormat>(20), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        VariableSingle v;
        v.key = "value";
        v._format = c.format;
        v._value = {3.7f, 1.0f, 2.0f, 3.0f};
        // The property ID used below is set here from the key, so this has to come before process;
        // a system isn't needed for that.
        v.setup(nullptr);
        Platform::MaterialPropertyBlock block;
        v.process(block);
        EXPECT_EQ(block.hasProperty(v.propertyID), c.writes);
        if (!c.writes) continue;
        if (c.isVector) {
            EXPECT_EQ(block.getVector(v.propertyID), v._value);
        } else if (c.isInt) {
            EXPECT_EQ(block.getInt(v.propertyID), 3);
        } else {
            EXPECT_FLOAT_EQ(block.getFloat(v.propertyID).value_or(0.0f), 3.7f);
        }
    }
    VariableSingle v;
    v.setValue(glm::vec4(1.0f, 2.0f, 3.0f, 4.0f));
    // Setting fewer components leaves the others alone: two values replace x and y, and the single
    // value after them only x.
    v.setValue(7, 8);
    EXPECT_EQ(v.value(), glm::vec4(7.0f, 8.0f, 3.0f, 4.0f));
    v.setValue(0.5f);
    EXPECT_EQ(v.value(), glm::vec4(0.5f, 8.0f, 3.0f, 4.0f));

    ParticleBasic system;
    VariableTimePeriod time;
    // Without a system there is no timer to read, so the value is zero until setup.
    EXPECT_EQ(time.value(), glm::vec4(0.0f));
    time.setup(&system);
    system.timer = 7.0f;
    const glm::vec4 t = time.value();
    EXPECT_NEAR(t.x, 0.0f, 1e-5f);
    EXPECT_NEAR(t.y, 0.7168145f, 1e-4f);
    EXPECT_NEAR(t.z, 1.0f, 1e-5f);
    EXPECT_NEAR(t.w, 7.0f, 1e-5f);
    VariableIndexFramePeriod frames;
    frames.setup(&system);
    std::vector<int> seen;
    for (int i = 1; i <= 4; ++i) {
        // Left at its defaults, the variable repeats every two frames: frame numbers 1 to 4 give
        // 1, 0, 1, 0.
        system.indexFrame = i;
        seen.push_back(frames.value());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0}));
    VariableColor color;
    EXPECT_EQ(color.value(), glm::vec4(1.0f));
}

// Each source is asked to write for one update type at a time and answers only if the type is its
// own. The test sends the types by hand to one shared block and looks at what arrives after each.
TEST(ParticleDataSources, WhenEachSourceWrites) {
    ParticleBasic system;
    auto vars = std::make_shared<DataVariables>();
    auto once = std::make_shared<VariableSingle>();
    once->key = "once";
    once->valueUpdateType = ValueUpdateType::Static;
    auto always = std::make_shared<VariableSingle>();
    always->key = "always";
    always->valueUpdateType = ValueUpdateType::Dynamic;
    // No update type is set on this one, and by default it is written in neither the static nor
    // the dynamic round.
    auto never = std::make_shared<VariableSingle>();
    never->key = "never";
    vars->_variables = {once, always, never};
    auto textures = std::make_shared<DataTextures>();
    auto empty = std::make_shared<TextureRaw>();
    empty->key = "emptyTex";
    textures->_textures = {empty};
    auto camera = std::make_shared<DataCameraRender>();
    camera->autoRender = false;
    camera->size = {16, 16};
    system.datas = {vars, textures, camera};
    // Creates the property block and sets up the sources, which gives the variables their IDs; the
    // code below relies on both.
    system.init(nullptr);
    auto& block = *system.mpb;
    vars->process(ValueUpdateType::Static, block);
    EXPECT_TRUE(block.hasProperty(once->propertyID));
    EXPECT_FALSE(block.hasProperty(always->propertyID));
    once->setValue(5.0f);
    always->setValue(6.0f);
    vars->process(ValueUpdateType::Dynamic, block);
    // The block still holds the 0 written in the static round, although the variable has been 5
    // since then.
    EXPECT_EQ(block.getFloat(once->propertyID), 0.0f);  // not again
    EXPECT_EQ(block.getFloat(always->propertyID), 6.0f);
    EXPECT_FALSE(block.hasProperty(never->propertyID));
    // A texture source without its texture leaves the property as it was.
    const auto white = std::make_shared<Platform::RenderTexture>(4, 4);
    // Placed beforehand so that "left alone" can be told from "cleared": writing an empty texture
    // would remove it.
    block.setTexture(empty->propertyID, std::static_pointer_cast<Platform::Texture>(white));
    textures->process(ValueUpdateType::Dynamic, block);
    EXPECT_EQ(block.getTexture(empty->propertyID), white);
    // The camera render: "tex" + key always, "mtx" + key when its type comes; render() twice schedules one.
    camera->process(ValueUpdateType::Dynamic, block);
    EXPECT_EQ(block.getTexture(Platform::PropertyId::of("texCameraRender")), camera->rt);
    EXPECT_FALSE(block.hasProperty(Platform::PropertyId::of("mtxCameraRender")));
    camera->process(ValueUpdateType::Const, block);
    EXPECT_TRUE(block.hasProperty(Platform::PropertyId::of("mtxCameraRender")));
    // Counted relative to the current number, as other code may have hooks on the same global
    // event. Two requests add one hook, and dispose has to take it away again, or the event would
    // keep calling a source that is gone.
    const auto hooks = Platform::RenderPipelineManager::beginFrameRendering().size();
    camera->render();
    camera->render();
    EXPECT_EQ(Platform::RenderPipelineManager::beginFrameRendering().size(), hooks + 1);
    system.dispose();
    EXPECT_EQ(Platform::RenderPipelineManager::beginFrameRendering().size(), hooks);
    // The camera is shared by all camera renders, so it outlives the system that used it.
    EXPECT_EQ(DataCameraRender::sharedCamera()->sceneObject()->name(), "CameraRender");
}

// Covers two sources with opposite timing. Another system's state is dynamic, since its source
// buffer changes with each swap and a reference written once would go stale. Baked mesh textures
// don't change, so they are written in the static round only.
TEST(ParticleDataSources, OtherSystemsAndBakedTextures) {
    auto source = std::make_shared<ParticleBasic>();
    source->num = 100;
    source->size = {16, 7};
    ParticleChannelRT channel;
    channel.setup(source->size, 0);
    // The list holds a copy of the channel, but both share the same textures, so disposing of the
    // copy below releases them.
    source->channelRTs.push_back(channel);
    DataParticle data;
    data.particleEx = source;
    data.setup(nullptr);
    Platform::MaterialPropertyBlock block;
    data.process(ValueUpdateType::Static, block);
    EXPECT_TRUE(block.isEmpty());
    data.process(ValueUpdateType::Dynamic, block);
    EXPECT_EQ(block.getInt(Platform::PropertyId::of("wParticleExRT")), 16);
    EXPECT_EQ(block.getInt(Platform::PropertyId::of("numParticleEx")), 100);
    EXPECT_EQ(block.getInt(Platform::PropertyId::of("numParticleExBuffer")), 1);
    EXPECT_EQ(block.getTexture(Property::ParticleExBufferRT[0]), source->channelRTs[0].bufferSrc());
    // The other system is reported as a dependency, so whoever runs this one can learn which
    // system it reads from.
    EXPECT_EQ(data.particleDependency(), source);
    source->channelRTs[0].dispose();

    DataMeshPoints points;
    points.channels.push_back({Platform::Gfx::Format::RGBA32F, std::make_shared<Platform::Texture2D>(4, 4)});
    Platform::MaterialPropertyBlock meshBlock;
    points.process(ValueUpdateType::Dynamic, meshBlock);
    EXPECT_TRUE(meshBlock.isEmpty());
    points.process(ValueUpdateType::Static, meshBlock);
    // The property name contains the channel's index, so channel 0 is bound as "tex0Mesh".
    EXPECT_EQ(meshBlock.getTexture(Platform::PropertyId::of("tex0Mesh")), points.channels[0].texture);
}

}  // namespace
}  // namespace ParticleTest
