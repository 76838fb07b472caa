// The device base's checks on streams, seen through the recording device: handle generations,
// temporary-target discipline and description validation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/gfx/recording/RecordingDevice.h"

namespace Platform::Gfx {
namespace {

class DeviceStreamTest : public ::testing::Test {
protected:
    // Most of these streams are wrong on purpose, and the reports they cause are read from the
    // device's diagnostics, so console output would only be noise.
    void SetUp() override { Log::setConsoleOutput(false); }

    TextureDesc target() const {
        TextureDesc d;
        d.width = 64;
        d.height = 32;
        d.renderTarget = true;
        return d;
    }
    cmd::Attachment at(TextureHandle h) const {
        cmd::Attachment a;
        a.texture = h;
        return a;
    }
    // The device keeps its state between calls: one call may open a frame that a later call uses
    // and ends.
    void run(std::vector<GfxCommand> stream) { device.submit(stream); }

    RecordingDevice device;
};

TEST_F(DeviceStreamTest, TemporaryUsedInsideItsLifetimeIsRecordedWithItsName) {
    // Allocating only reserves a handle and attaches the name used in reports; the texture itself
    // comes to life with the AcquireTemporary command.
    auto rt = device.allocateTexture("_CameraColorTexture");
    run({cmd::BeginFrame{1}, cmd::AcquireTemporary{rt, target()},
         cmd::BeginPass{{at(rt)}, false, {}, "setRenderTarget"}, cmd::Clear{}, cmd::EndPass{},
         cmd::ReleaseTemporary{rt, "releaseTemporaryRT"}, cmd::EndFrame{}});
    EXPECT_TRUE(device.diagnostics().empty());
    ASSERT_EQ(device.passes().size(), 1u);
    EXPECT_EQ(device.passes()[0].colors[0].name, "_CameraColorTexture");
    EXPECT_EQ(device.commandNames(), (std::vector<std::string>{"BeginFrame", "AcquireTemporary", "BeginPass", "Clear",
                                                               "EndPass", "ReleaseTemporary", "EndFrame"}));
    EXPECT_EQ(device.aliveTextures(), 0u);
}

struct MisuseCase {
    // A plain function pointer accepts only lambdas without captures, so the handle has to arrive
    // as an argument.
    const char* name;
    // Builds the stream for the temporary target `rt` (acquired already in frame 1).
    std::vector<GfxCommand> (*stream)(TextureHandle rt);
    DiagnosticKind kind;
    // The call the report names (with the target); the rest of its text is for people and not checked.
    const char* call;
};
// GoogleTest finds this overload through the type's namespace and prints the case's name in place
// of its raw bytes.
void PrintTo(const MisuseCase& c, std::ostream* os) { *os << c.name; }


// Does the same as the fixture's at(), but as a free function, because the captureless lambdas
// below have no fixture object to call it on.
cmd::Attachment attachment(TextureHandle h) {
    cmd::Attachment a;
    a.texture = h;
    return a;
}

// The base fixture is not parameterised, so the parameter comes in through WithParamInterface
// beside it.
class TemporaryMisuseTest : public DeviceStreamTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(TemporaryMisuseTest, IsRefusedWithTheCallAndTheTarget) {
    auto rt = device.allocateTexture("rtExtra");
    TextureDesc d = target();
    // The frame stays open on purpose. Each case continues inside it and has to supply the
    // EndFrame itself.
    run({cmd::BeginFrame{1}, cmd::AcquireTemporary{rt, d}});
    run(GetParam().stream(rt));
    // Exactly one report is required: a refused command must not set off further ones.
    ASSERT_EQ(device.diagnostics().size(), 1u);
    EXPECT_EQ(device.diagnostics()[0].kind, GetParam().kind);
    EXPECT_THAT(device.diagnostics()[0].message,
                ::testing::AllOf(::testing::HasSubstr(std::string(GetParam().call) + "()"), ::testing::HasSubstr("'rtExtra'")));
    // The refused command did not run, and nothing stays allocated.
    EXPECT_EQ(device.aliveTextures(), 0u);
}

// The last case releases nothing, so EndFrame itself must both report the temporary and free it.
// The names become part of the test names and may therefore contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryMisuseTest,
    ::testing::Values(
        MisuseCase{"UseAfterRelease",
                   [](TextureHandle rt) {
                       // No EndPass follows, because the refused BeginPass never opens a pass.
                       return std::vector<GfxCommand>{cmd::ReleaseTemporary{rt, "releaseTemporaryRT"},
                                                      cmd::BeginPass{{attachment(rt)}, false, {}, "setRenderTarget"},
                                                      cmd::EndFrame{}};
                   },
                   DiagnosticKind::UseAfterRelease, "setRenderTarget"},
        MisuseCase{"UseInALaterFrame",
                   [](TextureHandle rt) {
                       // Frame 1 ends properly here, so the fault lies only in using the handle in
                       // frame 2. Source and destination are both stale, yet the copy must be
                       // reported once.
                       return std::vector<GfxCommand>{cmd::ReleaseTemporary{rt, "releaseTemporaryRT"}, cmd::EndFrame{},
                                                      cmd::BeginFrame{2},
                                                      cmd::CopyTexture{attachment(rt), attachment(rt), "copyTexture"},
                                                      cmd::EndFrame{}};
                   },
                   DiagnosticKind::UseAfterRelease, "copyTexture"},
        MisuseCase{"DoubleRelease",
                   [](TextureHandle rt) {
                       return std::vector<GfxCommand>{cmd::ReleaseTemporary{rt, "releaseTemporaryRT"},
                                                      cmd::ReleaseTemporary{rt, "releaseTemporaryRT"}, cmd::EndFrame{}};
                   },
                   DiagnosticKind::DoubleRelease, "releaseTemporaryRT"},
        MisuseCase{"LeftAtTheEndOfTheFrame",
                   [](TextureHandle) { return std::vector<GfxCommand>{cmd::EndFrame{}}; },
                   DiagnosticKind::LeakedTemporary,
                   "endFrame"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceStreamTest, StaleHandleNeverReachesTheSlotsNextResident) {
    auto first = device.allocateTexture("first");
    TextureDesc d;
    d.width = d.height = 4;
    run({cmd::CreateTexture{first, d}, cmd::DestroyTexture{first}});
    auto second = device.allocateTexture("second");
    // The rest of the test depends on this: both handles share a slot, so only their generation
    // tells them apart.
    ASSERT_EQ(first.index, second.index) << "the freed slot is reused";
    run({cmd::CreateTexture{second, d}, cmd::BeginFrame{1}});
    // Drops the records of the setup, so that the counts below cover the two read-backs alone.
    device.clearRecords();
    run({cmd::ReadPixels{at(first), std::make_shared<Image>(), "readback"},
         cmd::ReadPixels{at(second), std::make_shared<Image>(), "readback"}});
    ASSERT_EQ(device.diagnostics().size(), 1u);
    EXPECT_EQ(device.diagnostics()[0].kind, DiagnosticKind::UseAfterRelease) << "a destroyed texture, not another one";
    EXPECT_THAT(device.diagnostics()[0].message, ::testing::AllOf(::testing::HasSubstr("readback()"), ::testing::HasSubstr("'first'")));
    // Only the read through the live handle is recorded. Had the stale one been matched by index
    // alone, there would be two commands, both reading 'second'.
    ASSERT_EQ(device.commands().size(), 1u);
    EXPECT_EQ(device.commands()[0].detail, "'second'");
}

TEST_F(DeviceStreamTest, QueuedReleasesRunAtTheEndOfTheFrame) {
    auto tex = device.allocateTexture("persistent");
    TextureDesc d;
    d.width = d.height = 4;
    run({cmd::BeginFrame{1}, cmd::CreateTexture{tex, d}});
    // Pushing only queues the handle. The texture has to outlive commands still to come in this
    // frame, so it is counted as alive until EndFrame drains the queue.
    device.releaseQueue()->push(tex);
    EXPECT_EQ(device.aliveTextures(), 1u) << "still usable until the frame ends";
    run({cmd::EndFrame{}});
    EXPECT_EQ(device.aliveTextures(), 0u);
    const auto names = device.commandNames();
    // The destruction is recorded before EndFrame, so it still belongs to the frame that is
    // ending.
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()), (std::vector<std::string>{"DestroyTexture", "EndFrame"}));
}

struct DescCase {
    const char* name;
    // Spoils a description that is valid until then, so the expected reason can have only one
    // cause.
    void (*edit)(TextureDesc&);
    const char* reason;
};
void PrintTo(const DescCase& c, std::ostream* os) { *os << c.name; }


class TextureDescTest : public ::testing::TestWithParam<DescCase> {};

TEST_P(TextureDescTest, InvalidDescriptionsNameTheReason) {
    TextureDesc d;
    d.width = 64;
    d.height = 64;
    d.renderTarget = true;
    GetParam().edit(d);
    std::string reason;
    EXPECT_FALSE(validate(d, reason));
    // The reason is compared word for word, including the numbers it quotes, so the table below
    // must follow any change of wording.
    EXPECT_EQ(reason, GetParam().reason);
}

// The limits in the texts follow from the 64x64 base: its full chain 64, 32, 16, 8, 4, 2, 1 has 7
// levels, so 8 is the first count refused. Where two fields are set, as with 4 samples and 2 mips,
// it is the combination that is invalid.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureDescTest,
    ::testing::Values(DescCase{"ZeroSize", [](TextureDesc& d) { d.width = 0; }, "size 0x64 is outside 1..16384"},
                      DescCase{"OddSamples", [](TextureDesc& d) { d.samples = 3; }, "samples 3 is not 1, 2, 4 or 8"},
                      DescCase{"MultisampledMips",
                               [](TextureDesc& d) {
                                   d.samples = 4;
                                   d.mipCount = 2;
                               },
                               "multisampled targets are 2D without mips"},
                      DescCase{"NonSquareCube",
                               [](TextureDesc& d) {
                                   d.dimension = TextureDimension::Cube;
                                   d.height = 32;
                               },
                               "cube faces must be square"},
                      DescCase{"TooManyMips", [](TextureDesc& d) { d.mipCount = 8; }, "mip count 8 is outside 1..7"},
                      DescCase{"DepthBits", [](TextureDesc& d) { d.depthBits = 20; }, "depth bits 20 is not 0, 16, 24 or 32"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextureDescDefaults, ZeroMeansDefault) {
    TextureDesc d;
    d.width = 256;
    d.height = 64;
    d.mipCount = TextureDesc::fullMipChain;
    std::string reason;
    // validate() also fills in the description it is given, so the checks below read the completed
    // values. The longer side sets the chain: 256 halves down to 1 in 9 levels, while 64 alone
    // would give 7.
    ASSERT_TRUE(validate(d, reason)) << reason;
    EXPECT_EQ(d.samples, 1);
    EXPECT_EQ(d.layers, 1);
    EXPECT_EQ(d.mipCount, 9);
}

TEST_F(DeviceStreamTest, UploadOfTheWrongSizeIsRefused) {
    auto tex = device.allocateTexture("tex");
    TextureDesc d;
    d.width = d.height = 4;
    // A 4x4 texture at 4 bytes per pixel needs 64 bytes; 63 is the closest size that is too small.
    std::vector<std::byte> pixels(4 * 4 * 4 - 1);
    run({cmd::CreateTexture{tex, d}, cmd::UploadTexture{tex, 0, 0, pixels}});
    ASSERT_EQ(device.diagnostics().size(), 1u);
    EXPECT_EQ(device.diagnostics()[0].kind, DiagnosticKind::InvalidDescription);
    // The refused upload leaves no command in the record, while the valid creation before it in
    // the same stream still runs.
    EXPECT_EQ(device.commandNames(), (std::vector<std::string>{"CreateTexture"}));
}

}  // namespace
}  // namespace Platform::Gfx
