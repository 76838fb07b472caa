// Textures on the CPU: decoding PNG and HDR files, colour spaces, sampling, render-target descriptors
// and their device copies.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Cubemap.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Texture2DArray.h"
#include "LogCapture.h"
#include "TempFolder.h"

namespace Platform {
namespace {

// Builds textures from files, bytes and single pixels, then compares what they read back as within
// a tolerance per channel. Device behaviour is checked without a GPU: a texture appends commands
// to a stream, the stream is submitted to a recording device, and the test inspects the commands,
// their details and the number of live textures. Refused input is observed through a log capture,
// which has to exist before the faulty call is made.
void expectColor(const Color& actual, const Color& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

TEST(Texture2DFile, PngRoundTripKeepsRowsAndDecodesSrgb) {
    TestSupport::TempFolder dir;
    auto image = Gfx::Image::make(2, 2, Gfx::Format::RGBA8);
    image.setPixel(0, 0, {1, 0, 0, 1});        // bottom left
    // 0.5 × 255 = 127.5 is stored as the byte 128, which is why the checks below work with 128/255
    // and not with 0.5.
    image.setPixel(1, 1, {0.5f, 0.5f, 0.5f, 1});  // top right
    std::string error;
    ASSERT_TRUE(image.savePng(dir.path() / "t.png", error)) << error;

    // The default arguments treat the file as sRGB colour and build a mip chain; a 2x2 image has
    // the levels 2 and 1.
    auto srgb = Texture2D::loadFile(dir.path() / "t.png");
    ASSERT_TRUE(srgb);
    EXPECT_EQ(srgb->format(), TextureFormat::SRGB8A8);
    EXPECT_EQ(srgb->name(), "t");
    EXPECT_GT(srgb->mipmapCount(), 1);
    // 0 and 1 are the same in sRGB and linear, so red can be compared tightly and tests only the
    // row order. PNG stores the top row first, so a missing flip would show up here.
    expectColor(srgb->getPixel(0, 0), Color::red, 1e-6f, "bottom row stays at v = 0");
    // 128/255 in sRGB is about 0.216 linear (8-bit step tolerance).
    expectColor(srgb->getPixel(1, 1), Color(0.216f, 0.216f, 0.216f, 1), 0.003f, "sRGB decoded to linear");

    // The two flags together give linear data without mips: the same byte 128 now reads as about
    // 0.502 instead of 0.216.
    auto linear = Texture2D::loadFile(dir.path() / "t.png", true, false);
    ASSERT_TRUE(linear);
    EXPECT_EQ(linear->format(), TextureFormat::RGBA8);
    EXPECT_EQ(linear->mipmapCount(), 1);
    expectColor(linear->getPixel(1, 1), Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1), 1e-6f, "linear as stored");
}

TEST(Texture2DFile, RadianceHdrDecodesToHalfFloatTexture) {
    // 2x1 uncompressed RGBE scanline: (1, 2, 0.5) and (0.25, 0, 4) in linear floats.
    std::string file = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 2\n";
    // The fourth byte is the shared exponent e. First texel: e = 130 gives the factor 2^-6 = 1/64,
    // so 64, 128, 32 become 1, 2, 0.5. Second texel: e = 131 gives 1/32, so 8, 0, 128 become 0.25,
    // 0, 4.
    const unsigned char pixels[] = {64, 128, 32, 130, 8, 0, 128, 131};
    // The length is passed explicitly because the pixel data contains a zero byte, at which a
    // plain C string append would stop.
    file.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
    std::vector<std::byte> bytes(file.size());
    std::memcpy(bytes.data(), file.data(), file.size());
    auto texture = Texture2D::decode(bytes, "sky.hdr");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->format(), TextureFormat::RGBA16F);
    // RGBE as decoded: byte × 2^(e − 136), exact for these values.
    expectColor(texture->getPixel(0, 0), Color(1, 2, 0.5f, 1), 0.0f, "first texel");
    // RGBE has no alpha, so 1 is expected. Half floats hold these values exactly, which allows a
    // tolerance of 0.
    expectColor(texture->getPixel(1, 0), Color(0.25f, 0, 4, 1), 0.0f, "second texel");
}

TEST(Texture2DFile, BadFilesAreLoggedWithTheirName) {
    TestSupport::LogCapture log;
    std::vector<std::byte> garbage(32, std::byte{7});
    EXPECT_FALSE(Texture2D::decode(garbage, "broken.png"));
    EXPECT_FALSE(Texture2D::loadFile("/no/such/file.png"));
    // One message per failed call, in call order. The assertion also guards the indexing below.
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_NE(log.errors()[0].find("cannot decode 'broken.png'"), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[1].find("cannot open '/no/such/file.png'"), std::string::npos) << log.errors()[1];
}

// A horizontal position on the two-texel gradient with the colour expected under one wrap mode;
// the name labels the generated test and its failures.
struct SampleCase {
    const char* name;
    WrapMode wrap;
    float u;
    Color expected;
};
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }


class BilinearSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(BilinearSampling, HonoursTheWrapMode) {
    // A 2x1 gradient: black on the left, white on the right, in a linear float format.
    Texture2D t(2, 1, TextureFormat::RGBA32F);
    t.setPixel(0, 0, Color::black);
    t.setPixel(1, 0, Color::white);
    t.setWrapMode(GetParam().wrap);
    // v = 0.5 is the centre of the only row, so the result depends on u alone.
    expectColor(t.getPixelBilinear(GetParam().u, 0.5f), GetParam().expected, 1e-5f, GetParam().name);
}

// Texel centres lie at half steps, so u maps to the position u × 2 - 0.5. For u = 0.5 that is 0.5,
// an even mix; for 0.75 it is exactly 1, pure white. For u = 1 it is 1.5, halfway between texel 1
// and a texel 2 that does not exist: clamp and mirror take white again, repeat wraps to black and
// gives grey.
INSTANTIATE_TEST_SUITE_P(
    Cases, BilinearSampling,
    ::testing::Values(SampleCase{"Centre", WrapMode::Clamp, 0.5f, Color(0.5f, 0.5f, 0.5f, 1)},
                      SampleCase{"TexelCentre", WrapMode::Clamp, 0.75f, Color::white},
                      SampleCase{"ClampedEdge", WrapMode::Clamp, 1.0f, Color::white},
                      SampleCase{"RepeatedEdge", WrapMode::Repeat, 1.0f, Color(0.5f, 0.5f, 0.5f, 1)},
                      SampleCase{"MirroredEdge", WrapMode::Mirror, 1.0f, Color::white}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixelTextures, LayersAreIndependentAndSizesChecked) {
    TestSupport::LogCapture log;
    Cubemap cube(4);
    cube.setPixel(CubemapFace::NegativeY, 1, 2, Color::green);
    EXPECT_EQ(cube.getPixel(CubemapFace::NegativeY, 1, 2), Color::green);
    // The opposite face was not written, so it still holds the initial clear colour; a write that
    // leaked into another face would be caught here.
    EXPECT_EQ(cube.getPixel(CubemapFace::PositiveY, 1, 2), Color::clear);
    EXPECT_EQ(cube.getPixel(CubemapFace::NegativeY, 9, 2), Color::clear) << "outside reads as clear";
    Texture2DArray array(2, 2, 3);
    EXPECT_EQ(array.depth(), 3);
    // A 2x2 layer needs 4 colours. Three are refused as a whole and the call returns false.
    EXPECT_FALSE(array.setPixels(1, std::vector<Color>(3)));
    // A count of one also shows that the out-of-range read above logs nothing.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("setPixels() got 3 colours for 2x2 layer 1"), std::string::npos);
}

TEST(PixelTextures, DeviceCopyIsMadeOnceAndRefreshedAfterApply) {
    Gfx::RecordingDevice device;
    Texture2DArray array(4, 4, 2, TextureFormat::RGBA8, true, "slices");
    std::vector<Gfx::GfxCommand> stream;
    // This only appends commands to the stream; the device records them at submit.
    const auto h = array.ensureOnDevice(device, stream);
    // The second call returns the same handle and must append nothing, which the command list
    // below confirms.
    EXPECT_EQ(array.ensureOnDevice(device, stream), h);
    device.submit(stream);
    // One upload per layer, then a single mip generation, which must come after both uploads
    // because it reads them.
    EXPECT_EQ(device.commandNames(), (std::vector<std::string>{"CreateTexture", "UploadTexture", "UploadTexture", "GenerateMips"}));
    // A 4x4 texture has three mip levels: 4, 2 and 1.
    EXPECT_EQ(device.commands()[0].detail, "'slices' 4x4 2DArrayx2 RGBA8 mips3");
    device.clearRecords();
    // The stream still holds the creation commands, and submitting it again would repeat them.
    stream.clear();
    array.setPixel(1, 0, 0, Color::red);
    array.apply();
    EXPECT_EQ(array.ensureOnDevice(device, stream), h);
    device.submit(stream);
    // One changed texel uploads both layers again and rebuilds the mips, but the texture itself is
    // not created a second time.
    EXPECT_EQ(device.commandNames(), (std::vector<std::string>{"UploadTexture", "UploadTexture", "GenerateMips"}));
    EXPECT_TRUE(device.diagnostics().empty());
}

TEST(RenderTextureTest, InvalidDescriptorIsRefusedAtCreate) {
    TestSupport::LogCapture log;
    RenderTextureDescriptor d(64, 64);
    d.msaaSamples = 3;
    RenderTexture rt(d, "rtBad");
    // An invalid descriptor can be constructed; it is create() that rejects it, by returning false
    // and logging the reason.
    EXPECT_FALSE(rt.create());
    EXPECT_FALSE(rt.isCreated());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "RenderTexture 'rtBad': create(): samples 3 is not 1, 2, 4 or 8");
}

TEST(RenderTextureTest, ReleaseFreesTheDeviceObjectAtTheEndOfTheFrame) {
    Gfx::RecordingDevice device;
    RenderTextureDescriptor d(32, 16, TextureFormat::R11G11B10F, 24);
    d.useMipMap = true;
    auto rt = std::make_shared<RenderTexture>(d, "rtCacheStill");
    ASSERT_TRUE(rt->create());
    // The longer side decides: 32, 16, 8, 4, 2, 1 are six levels.
    EXPECT_EQ(rt->mipmapCount(), 6);
    std::vector<Gfx::GfxCommand> stream{Gfx::cmd::BeginFrame{1}};
    const auto h = rt->ensureOnDevice(device, stream);
    device.submit(stream);
    EXPECT_EQ(device.commands().back().detail, "'rtCacheStill' 32x16 R11G11B10F depth24 mips6");
    rt->release();
    // The frame is still open, and commands in it may use the texture, so release() must leave the
    // device object alive until EndFrame is submitted.
    EXPECT_EQ(device.aliveTextures(), 1u);
    std::vector<Gfx::GfxCommand> end{Gfx::cmd::EndFrame{}};
    device.submit(end);
    EXPECT_EQ(device.aliveTextures(), 0u);
    // Used again, it is created again under a new handle.
    stream.clear();
    EXPECT_NE(rt->ensureOnDevice(device, stream), h);
    // No second create() was called: asking for the device copy is enough to bring a released
    // texture back.
    EXPECT_TRUE(rt->isCreated());
}

}  // namespace
}  // namespace Platform
