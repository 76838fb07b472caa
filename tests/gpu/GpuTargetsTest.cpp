// Render targets named by command buffers, run on the GLES device: two half-float targets written by
// one full-screen pass, a face and a mip level of a cube target, a slice of an array target, and a
// temporary target blitted into a persistent one.

#include "platform/core/PropertyId.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderGlobals.h"
#include "tests/gpu/GpuFixture.h"
#include "tests/support/ExpectPixel.h"

namespace GpuTest {
namespace {

using namespace Platform;

// Full-screen passes: "Pair" writes _First and _Second to two targets, "Fill" writes _First.
std::shared_ptr<Shader> targetShader() {
    // Draws pick a pass by its position in this list, so `drawFullscreen(material, 0)` runs "Pair"
    // and `drawFullscreen(material, 1)` runs "Fill". Reordering the passes means changing those
    // indices too. Each pass names its stages after the `@@` sections below.
    const std::string text = R"({ "name": "Test/Targets",
      "properties": [ { "name": "_First", "type": "Vector", "default": [0, 0, 0, 0] },
                      { "name": "_Second", "type": "Vector", "default": [0, 0, 0, 0] } ],
      "passes": [ { "name": "Pair", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "v", "fragment": "pair" },
                  { "name": "Fill", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "v", "fragment": "fill" } ] }
@@ v
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
in vec3 a_position;
void main() { gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0); }
@@ pair
precision highp float;
uniform vec4 _First;
uniform vec4 _Second;
layout(location = 0) out vec4 outFirst;
layout(location = 1) out vec4 outSecond;
void main() { outFirst = _First; outSecond = _Second; }
@@ fill
precision highp float;
uniform vec4 _First;
out vec4 fragColor;
void main() { fragColor = _First; }
)";
    std::string error;
    auto shader = Shader::parse(text, "targets.shader", error);
    // EXPECT rather than ASSERT: googletest's ASSERT macros return without a value, which a
    // function returning a shader does not allow.
    EXPECT_TRUE(shader) << error;
    return shader;
}

class GpuTargets : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the missing device
        // has to be caught again here before it is handed to Graphics.
        if (!device) return;
        Graphics::setDevice(device.get());
        material = std::make_shared<Material>(targetShader(), "Targets");
    }
    void TearDown() override {
        GpuTest::TearDown();
    }

    // The mip comes before the face here, as in RenderTargetIdentifier, but `at` takes the face
    // first, so the two are swapped below: `readTarget(cube, 1, 3)` becomes `at(handle, 3, 1, 0)`.
    Image readTarget(const std::shared_ptr<RenderTexture>& texture, int mip = 0, int face = 0, int slice = 0) {
        std::vector<GfxCommand> stream;
        // The stream is passed in so that anything recorded here to bring the texture onto the
        // device runs ahead of the read appended after it.
        const auto handle = texture->ensureOnDevice(*device, stream);
        auto result = std::make_shared<Image>();
        stream.emplace_back(cmd::ReadPixels{at(handle, face, mip, slice), result, "readPixels"});
        run(stream);
        return *result;
    }

    void fill(CommandBuffer& buffer, const RenderTargetIdentifier& target, const glm::vec4& value) {
        buffer.setRenderTarget(target);
        material->setVector("_First", value);
        // Recorded values are read when the buffer runs, so each fill runs at once.
        buffer.drawFullscreen(material, 1);
        Graphics::executeCommandBuffer(buffer);
        // Emptied so that the next fill does not replay this draw with a newer `_First`. In the
        // slice test, leftover draws would repaint slices 0 to 2 with 3 when slice 3 is filled.
        buffer.clear();
    }

    std::shared_ptr<Material> material;
};

TEST_F(GpuTargets, TwoHalfFloatTargetsOfOnePassRoundTrip) {
    // Values outside 0 to 1 show that nothing clamps on the way, and each needs few enough
    // significant bits for a half float: 1000 is 125 * 8, and -0.0625 is -1/16.
    const glm::vec4 first{1000.0f, -2.5f, 0.125f, 3.0f};
    const glm::vec4 second{-0.0625f, 2048.0f, 0.5f, 16.0f};
    auto a = std::make_shared<RenderTexture>(RenderTextureDescriptor(16, 8, Format::RGBA16F), "Target A");
    auto b = std::make_shared<RenderTexture>(RenderTextureDescriptor(16, 8, Format::RGBA16F), "Target B");
    ASSERT_TRUE(a->create());
    ASSERT_TRUE(b->create());
    material->setVector("_First", first);
    material->setVector("_Second", second);
    CommandBuffer buffer("Two targets");
    // List order decides the shader output: `a` receives location 0 (`_First`) and `b` location 1
    // (`_Second`).
    buffer.setRenderTarget({{a}, {b}});
    // No expected channel is zero, so a target the draw failed to write would stand out against
    // this clear.
    buffer.clearRenderTarget(false, true, Color(0, 0, 0, 0));
    buffer.drawFullscreen(material, 0);
    Graphics::executeCommandBuffer(buffer);

    const auto readA = readTarget(a), readB = readTarget(b);
    ASSERT_EQ(readA.format, Format::RGBA32F);
    for (const glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(15, 7), glm::ivec2(8, 3)}) {
        TestSupport::expectPixel(readA, p.x, p.y, first, 0.0f, "half floats hold these values exactly");
        TestSupport::expectPixel(readB, p.x, p.y, second, 0.0f, "half floats hold these values exactly");
    }
}

TEST_F(GpuTargets, ACubeFaceAtAMipLevelIsRenderedAlone) {
    RenderTextureDescriptor desc(32, 32);
    desc.dimension = TextureDimension::Cube;
    desc.useMipMap = true;
    // The test writes the levels itself; generating them from level 0 could overwrite what was
    // drawn into levels 1 and 2.
    desc.autoGenerateMips = false;
    desc.mipCount = 3;
    auto cube = std::make_shared<RenderTexture>(desc, "Reflection Cube");
    ASSERT_TRUE(cube->create());
    CommandBuffer buffer("Faces");
    // All 18 face and level pairs first get a known opaque black, so that a stray write by the
    // single coloured fill below can be detected.
    for (int face = 0; face < 6; ++face)
        for (int mip = 0; mip < 3; ++mip) fill(buffer, RenderTargetIdentifier(cube, mip, face), glm::vec4(0, 0, 0, 1));
    fill(buffer, RenderTargetIdentifier(cube, 1, 3), glm::vec4(0.0f, 1.0f, 0.5f, 1.0f));

    const auto level1 = readTarget(cube, 1, 3);
    EXPECT_EQ(level1.width, 16);
    EXPECT_EQ(level1.height, 16);
    // Level 1 is 32 / 2 = 16 pixels wide, so x = 15 is its last column and shows that the draw
    // reached the edge. 0.5 * 255 = 127.5 is stored as 127 or 128, half a step away.
    TestSupport::expectPixel(level1, 15, 0, glm::vec4(0.0f, 1.0f, 0.5f, 1.0f), 1.0f / 255.0f, "0.5 in an 8-bit face: one rounding step");
    // The same level of another face and another level of the same face are untouched.
    TestSupport::expectPixel(readTarget(cube, 1, 2), 8, 8, glm::vec4(0, 0, 0, 1), 0.0f, "0 and 1 are exact in 8 bits");
    TestSupport::expectPixel(readTarget(cube, 0, 3), 8, 8, glm::vec4(0, 0, 0, 1), 0.0f, "0 and 1 are exact in 8 bits");
    // Level 2 is 8x8, hence the smaller coordinates.
    TestSupport::expectPixel(readTarget(cube, 2, 3), 4, 4, glm::vec4(0, 0, 0, 1), 0.0f, "0 and 1 are exact in 8 bits");
}

TEST_F(GpuTargets, AnArraySliceIsRenderedAlone) {
    RenderTextureDescriptor desc(8, 8, Format::RGBA16F);
    desc.dimension = TextureDimension::Tex2DArray;
    desc.volumeDepth = 4;
    auto array = std::make_shared<RenderTexture>(desc, "Slices");
    ASSERT_TRUE(array->create());
    CommandBuffer buffer("Slices");
    for (int slice = 0; slice < 4; ++slice) fill(buffer, RenderTargetIdentifier(array, 0, 0, slice), glm::vec4(float(slice)));
    // Reading starts only after the last fill, so a later fill that spilled into an earlier slice
    // would be seen. Each slice holds its own index, so a mixed-up slice also shows as a wrong
    // number.
    for (int slice = 0; slice < 4; ++slice)
        TestSupport::expectPixel(readTarget(array, 0, 0, slice), 2, 5, glm::vec4(float(slice)), 0.0f, "small integers are exact in half floats");
}

TEST_F(GpuTargets, TemporaryTargetBlitsIntoAPersistentOne) {
    auto result = std::make_shared<RenderTexture>(RenderTextureDescriptor(64, 32), "Result");
    ASSERT_TRUE(result->create());
    const int tempId = PropertyId::of("_GpuTargetsTemp");
    material->setVector("_First", glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
    CommandBuffer buffer("Blit");
    // The final 4 is the sample count, which makes the blit below go through a resolve.
    buffer.getTemporaryRT(tempId, 64, 32, 0, FilterMode::Bilinear, Format::RGBA8, 4);
    buffer.setRenderTarget(RenderTargetIdentifier(tempId));
    buffer.drawFullscreen(material, 1);
    buffer.blit(RenderTargetIdentifier(tempId), RenderTargetIdentifier(result));
    // Recorded after the blit because commands run in order and the blit still reads the
    // temporary.
    buffer.releaseTemporaryRT(tempId);
    Graphics::executeCommandBuffer(buffer);
    const auto image = readTarget(result);
    TestSupport::expectPixel(image, 40, 20, glm::vec4(0.25f, 0.5f, 0.75f, 1.0f), 1.0f / 255.0f,
                             "resolved and blitted between 8-bit targets: one rounding step");
    // The fixture makes a new device for each test, so the count covers this test's work: one
    // resolve for the 4-sample temporary, and none added by reading the result.
    EXPECT_EQ(device->stats().resolves, 1u);
}

}  // namespace
}  // namespace GpuTest
