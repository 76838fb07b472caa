// The GLES device on llvmpipe, one command stream at a time: clears and readback, every colour format
// as a target, sRGB encoding, multisample resolve, float multiple render targets, rendering into a cube
// face, a mip level and an array slice, float uploads, instancing, the redundant-state cache, the
// temporary-target pool, compile and link errors, and PNG readback.

#include <filesystem>
#include <source_location>
#include <string_view>

#include <gmock/gmock.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/PropertyId.h"
#include "tests/gpu/GpuFixture.h"
#include "tests/support/ExpectPixel.h"

namespace GpuTest {
namespace {

// Builds lists of commands, hands them to the device through run(), reads the resulting target
// back as an image and compares single pixels with values worked out by hand. Programs, buffers
// and textures are made first, a pass is opened and closed around the draws, and the read comes
// after it. Tests that are about work saved rather than pixels compare counters from
// device->stats(). Three parameterised suites repeat one body over a table of cases: sample
// counts, colour formats and fixed-function states. Tests that provoke an error set
// expectNoDiagnostics to false first and then look at the recorded diagnostics.
const int colorId = Platform::PropertyId::of("u_color");

UniformValue color(const glm::vec4& c) { return UniformValue::ofVector(colorId, c); }

// The colours cleared or drawn here (0, 0.25, 0.5, 1 per channel) come back from an 8-bit target within
// one rounding step (1/255 = 0.004); 0.01 leaves room for a conversion that rounds the other way.
constexpr float byteTolerance = 0.01f;
constexpr std::string_view byteWhy = "an 8-bit target rounds by up to a step of 1/255, with margin";

// The default for where is evaluated at the call, so a failure points at the test's own line and
// not at this wrapper. A caller that changes the tolerance should also pass why, since the default
// text only explains 8-bit rounding.
void expectColor(const Image& image, int x, int y, const glm::vec4& expected, float tolerance = byteTolerance,
                 std::string_view why = byteWhy, std::source_location where = std::source_location::current()) {
    TestSupport::expectPixel(image, x, y, expected, tolerance, why, where);
}

TEST_F(GpuTest, RunsOnAnOffscreenScreenOfTheConfiguredSize) {
    EXPECT_EQ(device->screenSize(), glm::ivec2(width, height));
    EXPECT_EQ(device->contextKind(), "surfaceless");
    // Later tests lean on these three limits: the multisampled targets ask for 4 samples, the
    // two-target test binds two colour attachments, and several tests render into float formats. A
    // failure here explains failures there.
    EXPECT_GE(device->caps().maxSamples, 4);
    EXPECT_GE(device->caps().maxColorAttachments, 2);
    EXPECT_TRUE(device->caps().floatRenderTargets);
}

TEST_F(GpuTest, ClearsAndDrawsIntoTheScreen) {
    auto prog = program(positionVertex, solidFragment);
    // The left half of the screen.
    auto left = positions({{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, -1, 0}, {0, 1, 0}, {-1, 1, 0}});
    run({cmd::BeginFrame{1}, pass({screen()}), cmd::Clear{ClearAll, {1.0f, 0.5f, 0.0f, 1.0f}, 1.0f},
         triangles(prog, left, 6, {color({0.0f, 0.0f, 1.0f, 1.0f})}), cmd::EndPass{}});
    const auto image = read(screen());
    // The pixel coordinates below are derived from width and height, so a wrong image size ends
    // the test before they are used.
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    expectColor(image, 10, 10, {0.0f, 0.0f, 1.0f, 1.0f});
    expectColor(image, width - 10, height - 10, {1.0f, 0.5f, 0.0f, 1.0f});
    run({cmd::EndFrame{}, cmd::Present{}});
    // One draw for the whole frame: the clear, the readback and the present do not count as draws.
    EXPECT_EQ(device->stats().draws, 1u);
}

// Shaders write linear colour; an sRGB screen stores what a display shows: 0.5 as 188, 0.2 as 124.
TEST_F(GpuTest, AnSRGBScreenStoresTheLinearColourEncoded) {
    // The fixture's device goes away before its replacement is created, so the two never exist
    // side by side. The program and the buffer are made after the swap because they have to belong
    // to the new device.
    device.reset();
    std::string error;
    Gles::GlesDeviceConfig config;
    config.screenSize = {width, height};
    config.sRGBScreen = true;
    device = Gles::GlesDevice::create(config, error);
    // An assertion, not an expectation: with no device the lines below would dereference null, and
    // error holds the reason for the failure.
    ASSERT_TRUE(device) << error;
    auto prog = program(positionVertex, solidFragment);
    auto left = positions({{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, -1, 0}, {0, 1, 0}, {-1, 1, 0}});
    run({cmd::BeginFrame{1}, pass({screen()}), cmd::Clear{ClearAll, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f},
         triangles(prog, left, 6, {color({0.5f, 0.2f, 1.0f, 1.0f})}), cmd::EndPass{}});
    const auto image = read(screen());
    // Blue 1 is unchanged by the transfer curve and alpha is not encoded. A screen that stored
    // linear values would give 0.5 in red instead of 0.737, far outside the tolerance of 0.01.
    expectColor(image, 10, 10, {188.0f / 255.0f, 124.0f / 255.0f, 1.0f, 1.0f}, byteTolerance, "the sRGB transfer of 0.5, 0.2, 1");
    // Black encodes to black, so the untouched half reads the same with or without encoding.
    expectColor(image, width - 10, 10, {0.0f, 0.0f, 0.0f, 1.0f});
    run({cmd::EndFrame{}, cmd::Present{}});
}

TEST_F(GpuTest, ResizedScreenKeepsWorking) {
    device->resizeScreen({64, 32});
    EXPECT_EQ(device->screenSize(), glm::ivec2(64, 32));
    run({pass({screen()}), cmd::Clear{ClearColor, {0.0f, 1.0f, 0.0f, 1.0f}}, cmd::EndPass{}});
    const auto image = read(screen());
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 32);
    // The last pixel of the new size, in the corner furthest from the origin, so the clear has to
    // reach the whole resized screen.
    expectColor(image, 63, 31, {0.0f, 1.0f, 0.0f, 1.0f});
}

// A white triangle with slanted edges on black: pixels its edges cross are partly covered.
struct EdgeCase {
    // Passed on to targetDesc(); 1 gives a plain target that needs no resolve.
    int samples;
    // Chooses which set of expectations applies: mixed edge pixels and one resolve, or neither of
    // them.
    bool partlyCoveredPixels;
};

class Multisampling : public GpuTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(Multisampling, ResolvesIntoTheTextureAtTheEndOfThePass) {
    const auto target = texture(targetDesc(64, 64, Format::RGBA8, 24, GetParam().samples), "msaa target");
    auto prog = program(positionVertex, solidFragment);
    // In clip space the area is (1.75 * 1.7 - 0.2 * 1.0) / 2 = 1.3875 out of 4, or 0.347 of the
    // target: about 1421 of 4096 pixels. The check further down accepts 0.34 plus or minus 0.06.
    auto triangle = positions({{-0.9f, -0.8f, 0}, {0.85f, -0.6f, 0}, {0.1f, 0.9f, 0}});
    cmd::BeginPass p = pass({at(target)});
    // pass() is given the colour attachment only; depth has to be named separately, here from the
    // same texture, whose description asks for it.
    p.hasDepth = true;
    p.depth = at(target);
    run({p, cmd::Clear{ClearAll, {0.0f, 0.0f, 0.0f, 1.0f}}, triangles(prog, triangle, 3, {color(glm::vec4(1.0f))}), cmd::EndPass{}});
    const auto image = read(at(target));
    // With 4 samples an edge pixel resolves to 0.25, 0.5 or 0.75, which falls between the two
    // thresholds, while 0 and 1 fall outside. The counts therefore separate mixed pixels from
    // fully covered ones without depending on exact sample positions.
    int partial = 0, covered = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Red alone is enough, since white on black gives the three colour channels the same
            // value.
            const float v = image.pixel(x, y).r;
            if (v > 0.1f && v < 0.9f) ++partial;
            if (v >= 0.9f) ++covered;
        }
    // The triangle covers about a third of the target.
    EXPECT_NEAR(covered + partial, 64 * 64 * 0.34, 64 * 64 * 0.06);
    if (GetParam().partlyCoveredPixels) {
        EXPECT_GT(partial, 60) << "edge pixels of a 4x target mix the triangle and the background";
        // One stored pass makes one resolve; reading the target back adds none.
        EXPECT_EQ(device->stats().resolves, 1u);
    } else {
        // Without multisampling a pixel is either inside the triangle or outside it, so nothing
        // may land between the thresholds.
        EXPECT_EQ(partial, 0);
        EXPECT_EQ(device->stats().resolves, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, Multisampling, ::testing::Values(EdgeCase{1, false}, EdgeCase{4, true}),
                         [](const auto& info) { return std::to_string(info.param.samples) + "x"; });

// The first pass stores red, which resolves it into the texture. The second clears the
// multisampled storage to green but drops the result, so a readback still finds red and the
// counter stays at 1. Green here would mean the discarded pass had been resolved after all.
TEST_F(GpuTest, MultisampledTargetIsNotResolvedWhenItsStoreIsDontCare) {
    const auto target = texture(targetDesc(16, 16, Format::RGBA8, 0, 4), "msaa target");
    run({pass({at(target)}), cmd::Clear{ClearColor, {1.0f, 0.0f, 0.0f, 1.0f}}, cmd::EndPass{}});
    auto discard = pass({at(target)});
    // Changed on the attachment of this one pass; the pass before keeps the store action that
    // pass() gave it, which does resolve.
    discard.colors[0].store = StoreAction::DontCare;
    run({discard, cmd::Clear{ClearColor, {0.0f, 1.0f, 0.0f, 1.0f}}, cmd::EndPass{}});
    EXPECT_EQ(device->stats().resolves, 1u);
    expectColor(read(at(target)), 8, 8, {1.0f, 0.0f, 0.0f, 1.0f});
}

TEST_F(GpuTest, TwoHalfFloatTargetsRoundTripTheirValues) {
    // Values outside 0..1 that half floats hold exactly.
    const glm::vec4 first{1000.0f, -2.5f, 0.125f, 3.0f};
    // Powers of two, which fit the 11 significant bits of a half float; 1000 and -2.5 above fit as
    // well. That is why the comparisons below can use a tolerance of 0.
    const glm::vec4 second{-0.0625f, 2048.0f, 0.5f, 16.0f};
    const auto a = texture(targetDesc(8, 8, Format::RGBA16F), "gbuffer 0");
    const auto b = texture(targetDesc(8, 8, Format::RGBA16F), "gbuffer 1");
    // Each output gets a uniform of its own, so attachments bound in the wrong order would show up
    // as swapped values.
    auto write = program(fullScreenVertex, R"(#version 300 es
precision highp float;
uniform vec4 u_first;
uniform vec4 u_second;
layout(location = 0) out vec4 outFirst;
layout(location = 1) out vec4 outSecond;
void main() { outFirst = u_first; outSecond = u_second; }
)");
    const int firstId = Platform::PropertyId::of("u_first"), secondId = Platform::PropertyId::of("u_second");
    run({pass({at(a), at(b)}), cmd::Clear{ClearColor, glm::vec4(0.0f)},
         fullScreen(write, {UniformValue::ofVector(firstId, first), UniformValue::ofVector(secondId, second)}), cmd::EndPass{}});

    const auto readA = read(at(a)), readB = read(at(b));
    // A half-float target comes back widened to 32-bit floats, which keeps the values exact and
    // not clamped to 0..1.
    ASSERT_EQ(readA.format, Format::RGBA32F);
    expectColor(readA, 3, 5, first, 0.0f, "half floats hold these values exactly");
    expectColor(readB, 3, 5, second, 0.0f, "half floats hold these values exactly");

    // Sampled back into a full float target, the second one keeps its values.
    const auto copy = texture(targetDesc(8, 8, Format::RGBA32F), "copy");
    auto sample = program(fullScreenVertex, texelCopyFragment);
    auto draw = fullScreen(sample);
    // Texture b is sampled only after the pass that wrote it has ended; GL leaves sampling a
    // texture that is also the current target undefined. Point filtering keeps neighbouring texels
    // out of the result.
    draw.textures = {{Platform::PropertyId::of("_Source"), b, SamplerState{FilterMode::Point}}};
    run({pass({at(copy)}), draw, cmd::EndPass{}});
    expectColor(read(at(copy)), 7, 0, second, 0.0f, "a point-sampled copy into 32-bit floats is exact");
}

// Every colour format as a render target: the value written, as read back (channels the format lacks
// read 0, alpha 1), within the format's precision.
struct FormatCase {
    Format format;
    // Channels that the format lacks get values unlike what they should read. R8 is written 0.9 in
    // green, blue and alpha and must return 0, 0 and 1, so a value that merely passed through
    // would be noticed.
    glm::vec4 written;
    // Holds what is stored, not what was written: for SRGB8A8 that is the encoded 0.7354, with
    // alpha left at 0.5.
    glm::vec4 read;
    // Zero demands an exact match and also selects the float wording of the failure message.
    float tolerance;
};
// GoogleTest finds this through the namespace of FormatCase and prints the format's name for a
// failing case instead of raw bytes. It has to stay in the same namespace as the type.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << toString(c.format); }

class TargetFormats : public GpuTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TargetFormats, WrittenValuesReadBack) {
    const auto& c = GetParam();
    const auto target = texture(targetDesc(4, 4, c.format), std::string(toString(c.format)) + " target");
    auto prog = program(fullScreenVertex, solidFragment);
    run({pass({at(target)}), fullScreen(prog, {color(c.written)}), cmd::EndPass{}});
    const auto image = read(at(target));
    // Readback has two image formats: 32-bit floats for float targets and 8-bit RGBA for the rest.
    // SRGB8A8 falls into the second group, so its image holds the encoded bytes.
    EXPECT_EQ(image.format, isFloat(c.format) ? Format::RGBA32F : Format::RGBA8);
    expectColor(image, 3, 3, c.read, c.tolerance,
                c.tolerance > 0.0f ? "the format's 8-bit rounding (half a step; sRGB's encoded 0.7354 a whole step)"
                                   : "float formats hold these values exactly");
}

// sRGB stores 0.5 encoded as 0.7354; R11G11B10F holds 0.5, 2 and 40 exactly.
INSTANTIATE_TEST_SUITE_P(
    Formats, TargetFormats,
    ::testing::Values(FormatCase{Format::RGBA8, {0.2f, 0.4f, 0.6f, 0.8f}, {0.2f, 0.4f, 0.6f, 0.8f}, 0.5f / 255.0f},
                      FormatCase{Format::SRGB8A8, {0.5f, 0.5f, 0.5f, 0.5f}, {0.7354f, 0.7354f, 0.7354f, 0.5f}, 1.0f / 255.0f},
                      FormatCase{Format::RGBA16F, {-3.0f, 0.25f, 512.0f, 1.5f}, {-3.0f, 0.25f, 512.0f, 1.5f}, 0.0f},
                      FormatCase{Format::RGBA32F, {-1e6f, 1e-6f, 3.14159f, 7.0f}, {-1e6f, 1e-6f, 3.14159f, 7.0f}, 0.0f},
                      FormatCase{Format::R11G11B10F, {0.5f, 2.0f, 40.0f, 0.3f}, {0.5f, 2.0f, 40.0f, 1.0f}, 0.0f},
                      FormatCase{Format::R8, {0.6f, 0.9f, 0.9f, 0.9f}, {0.6f, 0.0f, 0.0f, 1.0f}, 0.5f / 255.0f},
                      FormatCase{Format::RG8, {0.6f, 0.3f, 0.9f, 0.9f}, {0.6f, 0.3f, 0.0f, 1.0f}, 0.5f / 255.0f},
                      FormatCase{Format::R16F, {-8.5f, 1, 1, 1}, {-8.5f, 0, 0, 1}, 0.0f},
                      FormatCase{Format::RG16F, {100.0f, -0.125f, 1, 1}, {100.0f, -0.125f, 0, 1}, 0.0f},
                      FormatCase{Format::R32F, {123456.75f, 1, 1, 1}, {123456.75f, 0, 0, 1}, 0.0f}),
    [](const auto& info) { return std::string(toString(info.param.format)); });

// Writing encodes and sampling decodes, so the linear colour should survive the trip through the
// target. This checks the two conversions as a pair; the SRGB8A8 case of TargetFormats pins the
// encoded value itself.
TEST_F(GpuTest, SrgbTargetSamplesBackAsLinear) {
    const auto target = texture(targetDesc(4, 4, Format::SRGB8A8), "srgb");
    auto prog = program(fullScreenVertex, solidFragment);
    // Half floats add almost no error of their own, so what remains is the rounding of the 8-bit
    // sRGB target.
    const auto out = texture(targetDesc(4, 4, Format::RGBA16F), "out");
    auto sample = program(fullScreenVertex, texelCopyFragment);
    auto draw = fullScreen(sample);
    draw.textures = {{Platform::PropertyId::of("_Source"), target, SamplerState{FilterMode::Point}}};
    run({pass({at(target)}), fullScreen(prog, {color({0.5f, 0.25f, 0.75f, 1.0f})}), cmd::EndPass{}, pass({at(out)}), draw, cmd::EndPass{}});
    // 8-bit encoding keeps about 0.005 in linear terms at these values.
    expectColor(read(at(out)), 1, 1, {0.5f, 0.25f, 0.75f, 1.0f}, 0.006f, "8-bit sRGB keeps about 0.005 in linear terms here");
}

TEST_F(GpuTest, EachCubeFaceIsItsOwnTarget) {
    TextureDesc desc = targetDesc(16, 16);
    desc.dimension = TextureDimension::Cube;
    const auto cube = texture(desc, "cube");
    // Six different colours, so a face that received another face's draw cannot pass.
    const glm::vec4 faceColors[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    auto prog = program(fullScreenVertex, solidFragment);
    // The second argument of at() is the face. The faces are drawn in one loop and read in
    // another, so a draw that landed on an earlier face would spoil it before it is checked.
    for (int face = 0; face < 6; ++face)
        run({pass({at(cube, face)}), fullScreen(prog, {color(faceColors[face])}), cmd::EndPass{}});
    for (int face = 0; face < 6; ++face) expectColor(read(at(cube, face)), 4, 12, faceColors[face]);

    // Sampled along +Y, the cube shows face 2.
    auto sample = program(fullScreenVertex, R"(#version 300 es
precision highp float;
uniform samplerCube _Cube;
out vec4 fragColor;
void main() { fragColor = texture(_Cube, vec3(0.05, 1.0, -0.02)); }
)");
    const auto out = texture(targetDesc(4, 4), "out");
    auto draw = fullScreen(sample);
    // The direction in the shader has y as its largest component, and GL orders faces +X, -X, +Y,
    // -Y, +Z, -Z, which makes +Y index 2. The face has one colour throughout, so filtering cannot
    // change the result.
    draw.textures = {{Platform::PropertyId::of("_Cube"), cube, SamplerState{}}};
    run({pass({at(out)}), draw, cmd::EndPass{}});
    expectColor(read(at(out)), 2, 2, faceColors[2]);
}

TEST_F(GpuTest, AMipLevelIsRenderedIntoAtItsOwnSize) {
    TextureDesc desc = targetDesc(32, 32);
    desc.mipCount = TextureDesc::fullMipChain;
    const auto target = texture(desc, "mipped");
    auto prog = program(fullScreenVertex, solidFragment);
    run({pass({at(target)}), fullScreen(prog, {color({1, 0, 0, 1})}), cmd::EndPass{},
         pass({at(target, 0, 2)}), fullScreen(prog, {color({0, 1, 0, 1})}), cmd::EndPass{}});

    // The third argument of at() is the mip level: level 2 of a 32-pixel texture is 32 / 4 = 8
    // pixels wide.
    const auto level2 = read(at(target, 0, 2));
    EXPECT_EQ(level2.width, 8);
    EXPECT_EQ(level2.height, 8);
    expectColor(level2, 7, 7, {0, 1, 0, 1});
    // Level 0 must still be red, which shows that the pass into level 2 left it alone.
    expectColor(read(at(target)), 31, 31, {1, 0, 0, 1});

    auto sample = program(fullScreenVertex, R"(#version 300 es
precision highp float;
uniform sampler2D _Source;
uniform float u_lod;
out vec4 fragColor;
void main() { fragColor = textureLod(_Source, vec2(0.5), u_lod); }
)");
    const auto out = texture(targetDesc(4, 4), "out");
    // A level of detail of exactly 2 selects level 2 without mixing in levels 1 or 3, which no
    // pass here has drawn into.
    auto draw = fullScreen(sample, {UniformValue::ofFloat(Platform::PropertyId::of("u_lod"), 2.0f)});
    draw.textures = {{Platform::PropertyId::of("_Source"), target, SamplerState{FilterMode::Point}}};
    run({pass({at(out)}), draw, cmd::EndPass{}});
    expectColor(read(at(out)), 1, 1, {0, 1, 0, 1});
}

TEST_F(GpuTest, AutomaticMipsFollowEveryStoredPass) {
    TextureDesc desc = targetDesc(16, 16);
    desc.mipCount = TextureDesc::fullMipChain;
    desc.autoGenerateMips = true;
    const auto target = texture(desc, "auto mips");
    auto prog = program(fullScreenVertex, solidFragment);
    run({pass({at(target)}), fullScreen(prog, {color({0, 0, 1, 1})}), cmd::EndPass{}});
    // A side of 16 halves to 8, 4, 2 and 1, so level 4 is the single last texel. Only level 0 was
    // drawn, so blue can get there only by generating the chain after the pass.
    const auto smallest = read(at(target, 0, 4));
    EXPECT_EQ(smallest.width, 1);
    expectColor(smallest, 0, 0, {0, 0, 1, 1});
}

TEST_F(GpuTest, ArraySlicesAreRenderedAndSampledSeparately) {
    TextureDesc desc = targetDesc(8, 8);
    desc.dimension = TextureDimension::Tex2DArray;
    desc.layers = 3;
    const auto array = texture(desc, "array");
    auto prog = program(fullScreenVertex, solidFragment);
    const glm::vec4 colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // The fourth argument of at() is the slice. As with the cube faces, the slices are drawn first
    // and read afterwards, so a draw into the wrong slice is caught.
    for (int slice = 0; slice < 3; ++slice)
        run({pass({at(array, 0, 0, slice)}), fullScreen(prog, {color(colors[slice])}), cmd::EndPass{}});
    for (int slice = 0; slice < 3; ++slice) expectColor(read(at(array, 0, 0, slice)), 3, 3, colors[slice]);

    // GLSL ES 3.00 has no default precision for sampler2DArray, so the shader does not compile
    // without its own precision line. The third coordinate is a layer index and is not normalised:
    // 1.0 reads the second slice, colors[1].
    auto sample = program(fullScreenVertex, R"(#version 300 es
precision highp float;
precision highp sampler2DArray;
uniform sampler2DArray _Slices;
out vec4 fragColor;
void main() { fragColor = texture(_Slices, vec3(0.5, 0.5, 1.0)); }
)");
    const auto out = texture(targetDesc(4, 4), "out");
    auto draw = fullScreen(sample);
    draw.textures = {{Platform::PropertyId::of("_Slices"), array, SamplerState{}}};
    run({pass({at(out)}), draw, cmd::EndPass{}});
    expectColor(read(at(out)), 1, 1, colors[1]);
}

TEST_F(GpuTest, SamplerOfTheWrongDimensionIsRefused) {
    // Set before the draw, because the diagnostic is provoked on purpose.
    expectNoDiagnostics = false;
    TextureDesc desc = targetDesc(8, 8);
    desc.dimension = TextureDimension::Cube;
    const auto cube = texture(desc, "a cube");
    auto sample = program(fullScreenVertex, R"(#version 300 es
precision highp float;
uniform sampler2D _Flat;
out vec4 fragColor;
void main() { fragColor = texture(_Flat, vec2(0.5)); }
)");
    const auto out = texture(targetDesc(4, 4), "out");
    auto draw = fullScreen(sample);
    draw.textures = {{Platform::PropertyId::of("_Flat"), cube, SamplerState{}}};
    run({pass({at(out)}), draw, cmd::EndPass{}});
    // Asserted before element 0 is used. The message has to name both the sampler and the texture,
    // so that the reader can tell which binding to correct.
    ASSERT_EQ(device->diagnostics().size(), 1u);
    EXPECT_EQ(device->diagnostics()[0].kind, DiagnosticKind::InvalidDescription);
    EXPECT_THAT(device->diagnostics()[0].message, ::testing::AllOf(::testing::HasSubstr("'_Flat'"), ::testing::HasSubstr("'a cube'")));
}

TEST_F(GpuTest, FloatUploadsKeepValuesAboveOne) {
    TextureDesc desc;
    desc.width = 2;
    desc.height = 2;
    desc.format = Format::RGBA32F;
    const auto source = texture(desc, "hdr");
    // Four RGBA texels, two per row. Texel (x, y) starts at float (y * 2 + x) * 4, so (1, 1)
    // starts at 12 and reads 0, 0, 32, 1.
    std::vector<float> texels = {4.0f, 0.5f, 0.25f, 1.0f, 8.0f, 0, 0, 1, 0, 16.0f, 0, 1, 0, 0, 32.0f, 1};
    cmd::UploadTexture upload{source, 0, 0, {}};
    // The command carries raw bytes, so the buffer is sized in bytes before the copy: 16 floats
    // make 64 bytes.
    upload.pixels.resize(texels.size() * sizeof(float));
    std::memcpy(upload.pixels.data(), texels.data(), upload.pixels.size());
    const auto out = texture(targetDesc(2, 2, Format::RGBA32F), "out");
    auto copy = program(fullScreenVertex, texelCopyFragment);
    auto draw = fullScreen(copy);
    // Core GLES 3.0 does not allow linear filtering of 32-bit float textures, so point sampling is
    // needed here, not just more exact.
    draw.textures = {{Platform::PropertyId::of("_Source"), source, SamplerState{FilterMode::Point}}};
    run({upload, pass({at(out)}), draw, cmd::EndPass{}});
    const auto image = read(at(out));
    // Bottom row first, as uploaded.
    expectColor(image, 0, 0, {4.0f, 0.5f, 0.25f, 1.0f}, 0.0f, "float uploads and copies are exact");
    expectColor(image, 1, 1, {0.0f, 0.0f, 32.0f, 1.0f}, 0.0f, "float uploads and copies are exact");
}

TEST_F(GpuTest, InstancesArePlacedByTheirMatrices) {
    auto prog = program(R"(#version 300 es
in vec3 a_position;
in mat4 a_instanceMatrix;
void main() { gl_Position = a_instanceMatrix * vec4(a_position, 1.0); }
)",
                        solidFragment);
    // A 0.2 x 0.2 square around the origin.
    auto square = positions({{-0.1f, -0.1f, 0}, {0.1f, -0.1f, 0}, {0.1f, 0.1f, 0}, {-0.1f, -0.1f, 0}, {0.1f, 0.1f, 0}, {-0.1f, 0.1f, 0}});
    auto draw = triangles(prog, square, 6, {color(glm::vec4(1.0f))});
    // Has to agree with the number of matrices pushed below, one per instance.
    draw.instanceCount = 3;
    for (float x : {-0.6f, 0.0f, 0.6f}) draw.instanceMatrices.push_back(glm::translate(glm::mat4(1.0f), {x, 0.5f, 0.0f}));
    // Without matrices the same program draws once at the identity.
    auto single = triangles(prog, square, 6, {color({1, 0, 0, 1})});
    run({pass({screen()}), cmd::Clear{ClearColor, {0, 0, 0, 1}}, draw, single, cmd::EndPass{}});
    const auto image = read(screen());
    // The matrices lift the squares to y = 0.5, which is (0.5 + 1) / 2 = 3/4 of the height.
    const int rowOfInstances = height * 3 / 4;
    for (float x : {-0.6f, 0.0f, 0.6f}) expectColor(image, static_cast<int>((x + 1.0f) * 0.5f * width), rowOfInstances, glm::vec4(1.0f));
    // 0.7 of the width is x = 0.4 in clip space, in the gap between the middle square, which ends
    // at 0.1, and the right one, which starts at 0.5.
    expectColor(image, static_cast<int>(0.7f * width), rowOfInstances, {0, 0, 0, 1});
    expectColor(image, width / 2, height / 2, {1, 0, 0, 1});
}

TEST_F(GpuTest, DepthTestKeepsTheNearerSurface) {
    const auto target = texture(targetDesc(16, 16, Format::RGBA8, 24), "with depth");
    auto prog = program(positionVertex, solidFragment);
    // One oversized triangle covers the whole target. With the default depth range, z = -0.5
    // becomes depth 0.25 and the far triangle's 0.5 becomes 0.75.
    auto near = positions({{-1, -1, -0.5f}, {3, -1, -0.5f}, {-1, 3, -0.5f}}, "near");
    auto far = positions({{-1, -1, 0.5f}, {3, -1, 0.5f}, {-1, 3, 0.5f}}, "far");
    auto drawNear = triangles(prog, near, 3, {color({0, 1, 0, 1})});
    auto drawFar = triangles(prog, far, 3, {color({1, 0, 0, 1})});
    for (auto* d : {&drawNear, &drawFar}) {
        d->state.depthTest = CompareFunc::LessEqual;
        d->state.depthWrite = true;
    }
    cmd::BeginPass p = pass({at(target)});
    p.hasDepth = true;
    p.depth = at(target);
    // The near triangle goes first on purpose: without a working depth test the far one would
    // paint over it and the pixel would be red.
    run({p, cmd::Clear{ClearAll, {0, 0, 0, 1}, 1.0f}, drawNear, drawFar, cmd::EndPass{}});
    expectColor(read(at(target)), 8, 8, {0, 1, 0, 1});
}

TEST_F(GpuTest, DepthFromADepthOnlyPassIsKeptForTheNextPass) {
    const auto target = texture(targetDesc(16, 16, Format::RGBA8, 24), "prepass target");
    auto prog = program(positionVertex, solidFragment);
    auto near = positions({{-1, -1, -0.5f}, {-1, 3, -0.5f}, {3, -1, -0.5f}}, "near");
    auto far = positions({{-1, -1, 0.5f}, {-1, 3, 0.5f}, {3, -1, 0.5f}}, "far");
    // Builds draws that differ only in buffer, depth state and colour. Sharing one program matters
    // for the Equal test, which needs the same vertices to produce exactly the same depth in both
    // passes.
    const auto depthDraw = [&](BufferHandle buffer, CompareFunc test, bool write, const glm::vec4& c) {
        auto d = triangles(prog, buffer, 3, {color(c)});
        d.state.depthTest = test;
        d.state.depthWrite = write;
        return d;
    };
    // Has no colour attachments, so the red of the draw in this pass is stored nowhere; only its
    // depth matters.
    cmd::BeginPass depthOnly;
    depthOnly.hasDepth = true;
    depthOnly.depth = at(target);
    depthOnly.call = "setRenderTarget";
    cmd::BeginPass colour = pass({at(target)});
    colour.hasDepth = true;
    colour.depth = at(target);
    // The first pass leaves depth 0.25. The second clears colour only, since clearing depth as
    // well would throw that value away. The far draw at 0.75 fails LessEqual and the near one
    // matches 0.25 exactly and paints blue. Red would mean the depth was lost between the passes,
    // black that the Equal draw was rejected.
    run({depthOnly, cmd::Clear{ClearDepth, {}, 1.0f}, depthDraw(near, CompareFunc::LessEqual, true, {1, 0, 0, 1}), cmd::EndPass{},
         colour, cmd::Clear{ClearColor, {0, 0, 0, 1}}, depthDraw(far, CompareFunc::LessEqual, false, {1, 0, 0, 1}),
         depthDraw(near, CompareFunc::Equal, false, {0, 0, 1, 1}),
         cmd::EndPass{}});
    // The far triangle fails against the near depth; the near one passes Equal.
    expectColor(read(at(target)), 8, 8, {0, 0, 1, 1});
}

// A frame that ends with a draw without depth (a copy to the screen, say) turns the depth test off; the
// clear of the next frame turns depth writes on for itself. The next frame's depth-tested draws must
// still be tested.
TEST_F(GpuTest, DepthTestIsBackAfterAClearThatFollowsADrawWithoutDepth) {
    const auto target = texture(targetDesc(16, 16, Format::RGBA8, 24), "with depth");
    auto prog = program(positionVertex, solidFragment);
    auto near = positions({{-1, -1, -0.5f}, {-1, 3, -0.5f}, {3, -1, -0.5f}}, "near");
    auto far = positions({{-1, -1, 0.5f}, {-1, 3, 0.5f}, {3, -1, 0.5f}}, "far");
    auto drawNear = triangles(prog, near, 3, {color({0, 1, 0, 1})});
    auto drawFar = triangles(prog, far, 3, {color({1, 0, 0, 1})});
    for (auto* d : {&drawNear, &drawFar}) {
        d->state.depthTest = CompareFunc::LessEqual;
        d->state.depthWrite = true;
    }
    cmd::BeginPass p = pass({at(target)});
    p.hasDepth = true;
    p.depth = at(target);
    // GL writes no depth while the depth test is off, even with depth writes enabled. If the test
    // stayed off after the clear, the near triangle would leave no depth behind and the far one
    // would cover it in red.
    run({pass({screen()}), fullScreen(prog, {color({0, 0, 1, 1})}), cmd::EndPass{}, p, cmd::Clear{ClearAll, {0, 0, 0, 1}, 1.0f},
         drawNear, drawFar, cmd::EndPass{}});
    expectColor(read(at(target)), 8, 8, {0, 1, 0, 1});
}

// Fixed-function state of a draw over a grey background, each case after a draw with the default
// state, so that the cache has to change GL state and change it back.
struct StateCase {
    // Also becomes the suffix of the test's name, so it must be unique in the table and consist of
    // letters and digits.
    const char* name;
    RenderState state;
    bool clockwise;  // winding of the triangle on screen
    // The result of paint (1, 0, 0.25, 0.5) over grey (0.5, 0.5, 0.5, 1). AlphaBlend, for example,
    // gives red 1 * 0.5 + 0.5 * 0.5 = 0.75 and alpha 0.5 * 0.5 + 1 * 0.5 = 0.75.
    glm::vec4 expected;
};
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

// Uses the same factors and operation for colour and alpha, so the expected alpha follows the same
// formula as the other channels. Additive sums above 1 clamp in the 8-bit target, and
// ReverseSubtract, destination minus source, clamps at 0. Min ignores the factors. Culling is off
// so that winding plays no part.
RenderState blended(BlendFactor src, BlendFactor dst, BlendOp op = BlendOp::Add) {
    RenderState s;
    s.cull = CullMode::Off;
    s.blend = {true, src, dst, src, dst, op, op};
    return s;
}
// Leaves blending and the colour mask at their defaults, so the pixel shows either the paint or
// the untouched grey.
RenderState culled(CullMode mode) {
    RenderState s;
    s.cull = mode;
    return s;
}
// Channels outside the mask keep the background: red and alpha only gives 1, 0.5, 0.5, 0.5, and a
// mask of 0 leaves the grey as it was.
RenderState masked(std::uint8_t mask) {
    RenderState s;
    s.cull = CullMode::Off;
    s.colorMask = mask;
    return s;
}

class FixedFunction : public GpuTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(FixedFunction, DrawHonoursItsStateAndTheNextDrawItsOwn) {
    const auto& c = GetParam();
    auto prog = program(positionVertex, solidFragment);
    // Full-screen triangles of both windings (y up in clip space).
    auto clockwise = positions({{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}}, "clockwise");
    auto counterClockwise = positions({{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}}, "counter-clockwise");
    const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    // The channels differ and alpha is one half, so a wrong factor or a swapped channel changes
    // the result.
    const glm::vec4 paint{1.0f, 0.0f, 0.25f, 0.5f};
    const auto target = texture(targetDesc(8, 8), "target");
    // A target of its own for the second draw, so that both results can be read after a single
    // run.
    const auto marker = texture(targetDesc(8, 8), "after");

    auto first = triangles(prog, c.clockwise ? clockwise : counterClockwise, 3, {color(paint)});
    first.state = c.state;
    // These targets are made without asking for depth, so the depth test is set to pass whatever
    // the case's state says.
    first.state.depthTest = CompareFunc::Always;
    first.state.depthWrite = false;
    // The default state again: opaque, all channels, back faces culled; a clockwise triangle shows.
    auto second = triangles(prog, clockwise, 3, {color({0.0f, 1.0f, 0.0f, 1.0f})});
    second.state = RenderState{};
    second.state.depthTest = CompareFunc::Always;
    // Both passes go in one run, so the second draw directly follows the state of the first. State
    // that leaked would show in the marker: additive blending would turn green over grey into
    // (0.5, 1, 0.5), and front culling would remove the clockwise triangle.
    run({pass({at(target)}), cmd::Clear{ClearColor, grey}, first, cmd::EndPass{}, pass({at(marker)}), cmd::Clear{ClearColor, grey}, second,
         cmd::EndPass{}});
    expectColor(read(at(target)), 4, 4, c.expected, 1.5f / 255.0f, "a blend of 8-bit values rounds once more: 1.5 steps");
    expectColor(read(at(marker)), 4, 4, {0.0f, 1.0f, 0.0f, 1.0f});
}

INSTANTIATE_TEST_SUITE_P(
    States, FixedFunction,
    ::testing::Values(
        StateCase{"AlphaBlend", blended(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha), true, {0.75f, 0.25f, 0.375f, 0.75f}},
        StateCase{"Additive", blended(BlendFactor::One, BlendFactor::One), true, {1.0f, 0.5f, 0.75f, 1.0f}},
        StateCase{"Multiply", blended(BlendFactor::DstColor, BlendFactor::Zero), true, {0.5f, 0.0f, 0.125f, 0.5f}},
        StateCase{"Min", blended(BlendFactor::One, BlendFactor::One, BlendOp::Min), true, {0.5f, 0.0f, 0.25f, 0.5f}},
        StateCase{"ReverseSubtract", blended(BlendFactor::One, BlendFactor::One, BlendOp::ReverseSubtract), true, {0.0f, 0.5f, 0.25f, 0.5f}},
        StateCase{"ClockwiseIsFrontSoBackCullingKeepsIt", culled(CullMode::Back), true, {1.0f, 0.0f, 0.25f, 0.5f}},
        StateCase{"CounterClockwiseIsBack", culled(CullMode::Back), false, {0.5f, 0.5f, 0.5f, 1.0f}},
        StateCase{"FrontCulling", culled(CullMode::Front), true, {0.5f, 0.5f, 0.5f, 1.0f}},
        StateCase{"FrontCullingKeepsBackFaces", culled(CullMode::Front), false, {1.0f, 0.0f, 0.25f, 0.5f}},
        StateCase{"RedAndAlphaOnly", masked(ColorMaskR | ColorMaskA), true, {1.0f, 0.5f, 0.5f, 0.5f}},
        StateCase{"NothingWritten", masked(0), true, {0.5f, 0.5f, 0.5f, 1.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GpuTest, RepeatedDrawIssuesNoStateCallsAndSendsNoUniforms) {
    auto prog = program(positionVertex, solidFragment);
    auto triangle = positions({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
    const auto draw = triangles(prog, triangle, 3, {color({0.2f, 0.4f, 0.6f, 1.0f})});
    // The pass stays open across the three run() calls of this test and is closed by the last one,
    // so no pass change comes between the draws being compared.
    run({pass({screen()}), draw});
    // Held by value, so it stays a snapshot while the device goes on counting.
    const auto before = device->stats();
    run({draw});
    const auto after = device->stats();
    EXPECT_EQ(after.draws, before.draws + 1);
    EXPECT_EQ(after.state.issued, before.state.issued);
    // The state is still compared for the repeated draw; the calls are counted as skipped rather
    // than issued. The one uniform, the colour, is likewise counted as unchanged.
    EXPECT_GT(after.state.skipped, before.state.skipped);
    EXPECT_EQ(after.uniformsSent, before.uniformsSent);
    EXPECT_EQ(after.uniformsUnchanged, before.uniformsUnchanged + 1);

    // A new colour is one uniform upload; the draw still lands.
    run({triangles(prog, triangle, 3, {color({1.0f, 1.0f, 0.0f, 1.0f})}), cmd::EndPass{}});
    EXPECT_EQ(device->stats().uniformsSent, after.uniformsSent + 1);
    // One third of the height is about y = -0.33 in clip space, on the centre line and well inside
    // the triangle.
    expectColor(read(screen()), width / 2, height / 3, {1.0f, 1.0f, 0.0f, 1.0f});
}

TEST_F(GpuTest, ReleasedTemporaryTargetsAreReusedForTheSameDescription) {
    const auto desc = targetDesc(32, 32, Format::RGBA16F, 24);
    auto first = device->allocateTexture("_Temp");
    // The release puts the target back in the pool while its description, size, format and depth,
    // stays the key by which the next frame can find it.
    run({cmd::BeginFrame{1}, cmd::AcquireTemporary{first, desc}, pass({at(first)}),
         cmd::Clear{ClearAll, {0.5f, 0, 0, 1}}, cmd::EndPass{}, cmd::ReleaseTemporary{first, "releaseTemporaryRT"}, cmd::EndFrame{}});
    auto second = device->allocateTexture("_Temp");
    auto other = device->allocateTexture("_Other");
    // The second request matches the released target and takes it over, although its handle is
    // new. The other one asks for a different format, so it needs a texture of its own. That makes
    // two allocations and one reuse over both frames.
    run({cmd::BeginFrame{2}, cmd::AcquireTemporary{second, desc}, cmd::AcquireTemporary{other, targetDesc(32, 32)},
         pass({at(second)}), cmd::Clear{ClearColor, {0, 0.25f, 0, 1}}, cmd::EndPass{}});
    // Read before the release below, while the handle still owns its target.
    expectColor(read(at(second)), 1, 1, {0, 0.25f, 0, 1});
    run({cmd::ReleaseTemporary{second, "releaseTemporaryRT"}, cmd::ReleaseTemporary{other, "releaseTemporaryRT"}, cmd::EndFrame{}});
    const auto stats = device->stats();
    EXPECT_EQ(stats.temporariesAllocated, 2u);
    EXPECT_EQ(stats.temporariesReused, 1u);
}

TEST_F(GpuTest, CopiesALevelBetweenTargetsAndToTheScreen) {
    const auto source = texture(targetDesc(width, height), "source");
    const auto destination = texture(targetDesc(width, height), "destination");
    // The copies come after EndPass and form a chain: the screen can only turn blue if the second
    // copy sees what the first one wrote. The textures have the size of the screen, so a whole
    // level fits.
    run({pass({at(source)}), cmd::Clear{ClearColor, {0, 0, 1, 1}}, cmd::EndPass{},
         cmd::CopyTexture{at(source), at(destination), "copyTexture"}, cmd::CopyTexture{at(destination), screen(), "copyTexture"}});
    expectColor(read(at(destination)), 100, 100, {0, 0, 1, 1});
    expectColor(read(screen()), 5, 170, {0, 0, 1, 1});
}

TEST_F(GpuTest, CompileErrorsNameTheVariantAndItsDrawsAreSkipped) {
    expectNoDiagnostics = false;
    auto broken = program(fullScreenVertex, "#version 300 es\nout vec4 c;\nvoid main() { c = undefinedThing; }\n",
                          "\"Test/Broken\" pass 'Main' variant <MIX>");
    // Exactly one report: the failed compile must not be followed by a second one about linking
    // the same program.
    ASSERT_EQ(device->diagnostics().size(), 1u);
    const auto& d = device->diagnostics()[0];
    EXPECT_EQ(d.kind, DiagnosticKind::Failed);
    // The report names the variant and carries the compiler's line.
    EXPECT_THAT(d.message, ::testing::AllOf(::testing::HasSubstr("\"Test/Broken\" pass 'Main' variant <MIX>"),
                                            ::testing::HasSubstr("undefinedThing")));

    device->clearDiagnostics();
    run({pass({screen()}), fullScreen(broken), cmd::EndPass{}});
    // The draw with the broken program is dropped, not counted as issued.
    EXPECT_EQ(device->stats().draws, 0u);
}

TEST_F(GpuTest, LinkErrorsAreReported) {
    expectNoDiagnostics = false;
    // The fragment stage reads a varying the vertex stage does not write.
    program(fullScreenVertex, "#version 300 es\nprecision highp float;\nin vec3 v_missing;\nout vec4 c;\nvoid main() { c = vec4(v_missing, 1.0); }\n",
            "linked");
    // Each stage compiles by itself and only the link can fail, so this single report comes from a
    // later step than the one in the compile test. The text looked for is the label passed to
    // program().
    ASSERT_EQ(device->diagnostics().size(), 1u);
    EXPECT_EQ(device->diagnostics()[0].kind, DiagnosticKind::Failed);
    EXPECT_THAT(device->diagnostics()[0].message, ::testing::HasSubstr("linked"));
}

TEST_F(GpuTest, TargetReadBackIsWrittenAsAPng) {
    auto prog = program(positionVertex, solidFragment);
    // Covers y from -1 to 0, the lower half. Different halves make a vertical flip visible, which
    // a single colour would hide.
    auto bottom = positions({{-1, -1, 0}, {1, -1, 0}, {1, 0, 0}, {-1, -1, 0}, {1, 0, 0}, {-1, 0, 0}});
    const auto target = texture(targetDesc(40, 20), "to file");
    run({pass({at(target)}), cmd::Clear{ClearColor, {1, 1, 1, 1}}, triangles(prog, bottom, 6, {color({1, 0, 0, 1})}), cmd::EndPass{}});
    const auto image = read(at(target));
    // The process id keeps test processes running at the same time from writing to the same file.
    const auto file = std::filesystem::temp_directory_path() / ("showroom-gpu-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(image.savePng(file, error)) << error;
    const auto loaded = Image::load(file, error);
    // Removed before the assertion on the loaded image, so a failed load does not leave the file
    // behind.
    std::filesystem::remove(file);
    ASSERT_FALSE(loaded.empty()) << error;
    EXPECT_EQ(loaded.width, 40);
    EXPECT_EQ(loaded.height, 20);
    // Row 0 is the bottom of the image, as with a direct readback, while PNG stores the top row
    // first. Red at row 2 and white at row 17 of 20 show that saving and loading agree on the
    // orientation.
    expectColor(loaded, 20, 2, {1, 0, 0, 1});
    expectColor(loaded, 20, 17, {1, 1, 1, 1});
}

}  // namespace
}  // namespace GpuTest
