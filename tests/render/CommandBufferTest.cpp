// Command buffers translated on the recording device: targets with their actions, faces, mips and
// slices; several colour targets; blits and full-screen draws; instanced, procedural and renderer
// draws; globals of every type; view and projection; copies and read-backs.

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "platform/core/PropertyId.h"
#include "platform/render/RenderTexture.h"
#include "LogCapture.h"
#include "tests/render/RenderSceneFixture.h"

namespace Platform {
namespace {

class CommandBufferTest : public TestSupport::RenderSceneFixture {
protected:
    // Runs `cmd` after the main camera's setup, in a frame of its own.
    void run(const CommandBuffer& cmd) {
        // Each run gets a new frame number, starting at 1. The camera setup has to precede the
        // buffer because it supplies the view and projection that draws use until the buffer sets
        // its own, and endFrame() must come last so that the recorded stream is complete when the
        // test inspects it.
        context.beginFrame(++frame);
        context.setupCameraProperties(*camera);
        context.executeCommandBuffer(cmd);
        context.endFrame();
    }
    std::uint64_t frame = 0;
    const int tempId = PropertyId::of("_TestTarget");
};

TEST_F(CommandBufferTest, TargetsCarryTheirActionsFaceMipAndSlice) {
    RenderTextureDescriptor cubeDesc(64, 64);
    cubeDesc.dimension = Gfx::TextureDimension::Cube;
    cubeDesc.useMipMap = true;
    auto cube = std::make_shared<RenderTexture>(cubeDesc, "Probe");
    RenderTextureDescriptor arrayDesc(32, 32, Gfx::Format::RGBA16F);
    arrayDesc.dimension = Gfx::TextureDimension::Tex2DArray;
    arrayDesc.volumeDepth = 4;
    auto array = std::make_shared<RenderTexture>(arrayDesc, "Layers");
    ASSERT_TRUE(cube->create());
    ASSERT_TRUE(array->create());

    CommandBuffer cmd;
    // The numbers after the texture are mip, face and slice in that order: here mip 2 of face 5,
    // and below mip 0, face 0, slice 3. The test uses a different value for each, so swapped
    // arguments would show up in the recorded attachment.
    cmd.setRenderTarget(RenderTargetIdentifier(cube, 2, 5), Gfx::LoadAction::DontCare, Gfx::StoreAction::Store);
    cmd.clearRenderTarget(false, true, Color::red);
    cmd.setRenderTarget(RenderTargetIdentifier(array, 0, 0, 3), Gfx::LoadAction::Load, Gfx::StoreAction::DontCare);
    cmd.clearRenderTarget(false, true, Color::red);
    run(cmd);

    EXPECT_TRUE(device.diagnostics().empty());
    // Each change of target opens a pass of its own, so the two clears land in two passes in
    // recording order.
    ASSERT_EQ(device.passes().size(), 2u);
    const auto& face = device.passes()[0].colors.at(0);
    EXPECT_EQ(face.name, "Probe");
    EXPECT_EQ(face.face, 5);
    EXPECT_EQ(face.mip, 2);
    EXPECT_EQ(face.load, Gfx::LoadAction::DontCare);
    const auto& slice = device.passes()[1].colors.at(0);
    EXPECT_EQ(slice.name, "Layers");
    EXPECT_EQ(slice.slice, 3);
    EXPECT_EQ(slice.load, Gfx::LoadAction::Load);
    EXPECT_EQ(slice.store, Gfx::StoreAction::DontCare);
    EXPECT_FALSE(device.passes()[1].depth) << "no depth bits, no depth attachment";
}

TEST_F(CommandBufferTest, SeveralColourTargetsShareOneDepth) {
    const int a = PropertyId::of("_GBuffer0"), b = PropertyId::of("_GBuffer1"), depth = PropertyId::of("_GDepth");
    place("Cube", {0.0f, 0.0f, 5.0f}, material("CubeMat"));
    CommandBuffer cmd;
    // The fourth argument is the number of depth bits: 0 for the two colour targets and 24 for the
    // separate depth target that they share.
    cmd.getTemporaryRT(a, 320, 180, 0, Gfx::FilterMode::Point, Gfx::Format::RGBA16F);
    cmd.getTemporaryRT(b, 320, 180, 0, Gfx::FilterMode::Point, Gfx::Format::RGBA16F);
    cmd.getTemporaryRT(depth, 320, 180, 24);
    cmd.setRenderTarget({{RenderTargetIdentifier(a), Gfx::LoadAction::DontCare, Gfx::StoreAction::Store},
                         {RenderTargetIdentifier(b), Gfx::LoadAction::DontCare, Gfx::StoreAction::Store}},
                        RenderTargetIdentifier(depth), Gfx::LoadAction::Load, Gfx::StoreAction::DontCare);
    // The cube placed above is the renderer drawn here. Its own material is CubeMat, so finding
    // GBufferMat in the record proves that the material passed to the call replaces it.
    cmd.drawRenderer(*MeshRenderer::all().front(), material("GBufferMat"), 0, 0);
    // Temporaries must be released in the frame that acquired them; one left over is reported when
    // the frame ends, and the check for empty diagnostics below would fail.
    for (int id : {a, b, depth}) cmd.releaseTemporaryRT(id);
    run(cmd);

    EXPECT_TRUE(device.diagnostics().empty());
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].targets, (std::vector<std::string>{"_GBuffer0", "_GBuffer1"}));
    EXPECT_EQ(device.draws()[0].material, "GBufferMat");
    EXPECT_EQ(device.draws()[0].object, "Cube") << "drawRenderer names the renderer's object";
    ASSERT_TRUE(device.passes()[0].depth);
    EXPECT_EQ(device.passes()[0].depth->name, "_GDepth");
    EXPECT_EQ(device.passes()[0].depth->store, Gfx::StoreAction::DontCare);
}

TEST_F(CommandBufferTest, BlitDrawsTheSourceAsMainTexOnTheChosenMeshWithIdentityMatrices) {
    auto source = std::make_shared<RenderTexture>(64, 64, 0, Gfx::Format::RGBA8, "Source");
    auto destination = std::make_shared<RenderTexture>(64, 64, 0, Gfx::Format::RGBA8, "Destination");
    ASSERT_TRUE(source->create());
    ASSERT_TRUE(destination->create());
    auto effect = material("Effect");
    CommandBuffer cmd;
    // Without a material the blit still has to hand the source over as _MainTex; the second call
    // also chooses the material, its pass with index 1, which is named "Other", and the mesh.
    cmd.blit(source, destination);
    cmd.blit(source, destination, effect, 1, FullscreenMesh::Quad);
    run(cmd);

    ASSERT_EQ(device.draws().size(), 2u);
    const auto& copy = device.draws()[0];
    EXPECT_EQ(copy.target, "Destination");
    EXPECT_EQ(copy.textures.at("_MainTex"), "Source");
    const auto& pass = device.draws()[1];
    EXPECT_EQ(pass.material, "Effect");
    EXPECT_EQ(pass.pass, "Other");
    EXPECT_EQ(pass.indexCount, 6) << "the two-triangle quad";
    // With an identity view-projection the mesh's vertices are used as clip positions directly, so
    // the camera set up in run() must not leak into a blit.
    EXPECT_EQ(pass.matrixValue("_MatrixVP"), glm::mat4(1.0f));
    // Adding both counts keeps the check independent of whether the triangle is drawn with or
    // without indices.
    EXPECT_NE(copy.indexCount + copy.vertexCount, 6) << "the default is the single triangle";
}

TEST_F(CommandBufferTest, UnboundSamplersUseTheirDeclaredDefault) {
    // Reflection maps declared "black" must reflect nothing while no map is bound.
    const std::string text = R"({ "name": "Test/Defaults",
      "properties": [ { "name": "_Dark", "type": "Cubemap", "default": "black" },
                      { "name": "_Bright", "type": "Cubemap", "default": "white" },
                      { "name": "_Flat", "type": "Texture2D", "default": "black" } ],
      "passes": [ { "name": "Forward", "vertex": "v", "fragment": "f" } ] }
@@ v
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
in vec3 a_position;
void main() { gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0); }
@@ f
precision highp float;
uniform samplerCube _Dark;
uniform samplerCube _Bright;
uniform sampler2D _Flat;
out vec4 fragColor;
void main() { fragColor = texture(_Dark, vec3(0, 0, 1)) + texture(_Bright, vec3(0, 0, 1)) + texture(_Flat, vec2(0.5)); }
)";
    std::string error;
    // The text is a JSON header followed by source sections; the names after "@@" are the ones
    // that the pass refers to as its vertex and fragment stages.
    auto defaults = Shader::parse(text, "defaults.shader", error);
    ASSERT_TRUE(defaults) << error;
    CommandBuffer cmd;
    // The material is new and no texture is set on it, so each sampler has to fall back to the
    // default from the shader's properties.
    cmd.drawMesh(cube, glm::mat4(1.0f), std::make_shared<Material>(defaults, "Defaults"));
    run(cmd);

    ASSERT_EQ(device.draws().size(), 1u);
    const auto& textures = device.draws()[0].textures;
    // The fallback depends on the sampler's type as well as on the declared colour: "black"
    // becomes a cube map for _Dark but a plain 2D texture for _Flat.
    EXPECT_EQ(textures.at("_Dark"), "black cube");
    EXPECT_EQ(textures.at("_Bright"), "white cube");
    EXPECT_EQ(textures.at("_Flat"), "black");
}

TEST_F(CommandBufferTest, InstancedAndProceduralDraws) {
    auto m = material("Inst");
    CommandBuffer cmd;
    // The instance count of drawMeshInstanced() comes from the length of this list, hence the 3
    // expected below.
    const std::vector<glm::mat4> matrices(3, glm::mat4(1.0f));
    cmd.drawMeshInstanced(cube, 0, m, 0, matrices);
    // The procedural variant gets only a count and no matrices. The device therefore records no
    // instance matrices, and INSTANCING_ON stays off even though seven instances are drawn.
    cmd.drawMeshInstancedProcedural(cube, 0, m, 0, 7);
    // This draw has no mesh at all; topology, 12 vertices and 2 instances are given directly,
    // which is why the vertex count is checked and not an index count.
    cmd.drawProcedural(glm::mat4(1.0f), m, 0, Gfx::Topology::Lines, 12, 2);
    run(cmd);

    ASSERT_EQ(device.draws().size(), 3u);
    EXPECT_EQ(device.draws()[0].instanceCount, 3);
    EXPECT_TRUE(device.draws()[0].instanceMatrices);
    EXPECT_TRUE(device.draws()[0].hasKeyword("INSTANCING_ON"));
    EXPECT_EQ(device.draws()[1].instanceCount, 7);
    EXPECT_FALSE(device.draws()[1].instanceMatrices);
    EXPECT_FALSE(device.draws()[1].hasKeyword("INSTANCING_ON"));
    EXPECT_EQ(device.draws()[2].vertexCount, 12);
    EXPECT_EQ(device.draws()[2].instanceCount, 2);
    EXPECT_EQ(device.draws()[2].topology, Gfx::Topology::Lines);
}

TEST_F(CommandBufferTest, AllPassesWhenNoPassIsGivenAndBlocksOverMaterialValues) {
    auto m = material("Two");
    m->setFloat(PropertyId::of("_Gain"), 2.0f);
    MaterialPropertyBlock block;
    block.setFloat(PropertyId::of("_Gain"), 5.0f);
    CommandBuffer cmd;
    // Pass -1 stands for all passes of the shader. This material has two, "Forward" and "Other",
    // so the single call makes draws 0 and 1.
    cmd.drawMesh(cube, glm::mat4(1.0f), m, 0, -1);
    // The block goes to this call alone. It becomes draw 2, where its 5 beats the material's 2,
    // while draw 0 still shows the material's own value.
    cmd.drawMesh(cube, glm::mat4(1.0f), m, 0, 0, &block);
    run(cmd);
    ASSERT_EQ(device.draws().size(), 3u);
    EXPECT_EQ(device.draws()[0].pass, "Forward");
    EXPECT_EQ(device.draws()[1].pass, "Other");
    EXPECT_EQ(device.draws()[0].floatValue("_Gain"), 2.0f);
    EXPECT_EQ(device.draws()[2].floatValue("_Gain"), 5.0f);
}

// Shader with one uniform of every global type, to see what each setter delivers.
std::shared_ptr<Shader> globalsShader() {
    std::string error;
    // The fragment stage reads every uniform, because GLSL lets a compiler drop those that do not
    // affect the output. One element per array is enough to keep the array in use.
    auto s = Shader::parse(R"({ "name": "Test/Globals", "passes": [ { "name": "P", "vertex": "v", "fragment": "f" } ] }
@@ v
in vec3 a_position;
void main() { gl_Position = vec4(a_position, 1.0); }
@@ f
precision highp float;
uniform float g_Float;
uniform int g_Int;
uniform vec4 g_Vector;
uniform vec4 g_Color;
uniform mat4 g_Matrix;
uniform float g_Floats[3];
uniform vec4 g_Vectors[2];
uniform sampler2D g_Texture;
out vec4 c;
void main() { c = vec4(g_Float + float(g_Int) + g_Floats[1]) + g_Vector + g_Color + g_Matrix[0] + g_Vectors[1] + texture(g_Texture, vec2(0.5)); }
)",
                           "Globals.shader", error);
    // This has to be an EXPECT: the fatal ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(s) << error;
    return s;
}

TEST_F(CommandBufferTest, GlobalsOfEveryTypeReachTheDraw) {
    // No values are set on the material itself, so whatever the draw records for these uniforms
    // comes from the globals.
    auto m = std::make_shared<Material>(globalsShader(), "GlobalsMat");
    auto texture = std::make_shared<RenderTexture>(16, 16, 0, Gfx::Format::RGBA8, "GlobalTex");
    ASSERT_TRUE(texture->create());
    const glm::mat4 matrix = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    CommandBuffer cmd;
    cmd.setGlobalFloat(PropertyId::of("g_Float"), 1.5f);
    cmd.setGlobalInt(PropertyId::of("g_Int"), 4);
    cmd.setGlobalVector(PropertyId::of("g_Vector"), {1, 2, 3, 4});
    // The channels are expected back unchanged as a plain vec4, so the setter must not convert
    // them between colour spaces.
    cmd.setGlobalColor(PropertyId::of("g_Color"), Color(0.5f, 0.25f, 0.125f, 1.0f));
    cmd.setGlobalMatrix(PropertyId::of("g_Matrix"), matrix);
    cmd.setGlobalFloatArray(PropertyId::of("g_Floats"), {7.0f, 8.0f, 9.0f});
    cmd.setGlobalVectorArray(PropertyId::of("g_Vectors"), {{1, 1, 1, 1}, {2, 2, 2, 2}});
    cmd.setGlobalTexture(PropertyId::of("g_Texture"), texture);
    // The globals are set earlier in the same buffer; commands take effect in order, and a setter
    // placed after this draw would not reach it.
    cmd.drawMesh(cube, glm::mat4(1.0f), m, 0, 0);
    run(cmd);

    ASSERT_EQ(device.draws().size(), 1u);
    const auto& d = device.draws()[0];
    EXPECT_EQ(d.floatValue("g_Float"), 1.5f);
    // The record exposes the integer through the same float accessor, so 4 is compared as 4.0.
    EXPECT_EQ(d.floatValue("g_Int"), 4.0f);
    EXPECT_EQ(d.vectorValue("g_Vector"), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(d.vectorValue("g_Color"), glm::vec4(0.5f, 0.25f, 0.125f, 1.0f));
    EXPECT_EQ(d.matrixValue("g_Matrix"), matrix);
    // This must be fatal, because at() below throws when the uniform is absent; the assertion
    // turns that into a readable failure.
    ASSERT_TRUE(d.uniforms.count("g_Floats"));
    EXPECT_EQ(d.uniforms.at("g_Floats").array, (std::vector<float>{7.0f, 8.0f, 9.0f}));
    ASSERT_TRUE(d.uniforms.count("g_Vectors"));
    EXPECT_EQ(d.uniforms.at("g_Vectors").count(), 2);
    // Vector arrays are stored flat: 2 vectors of 4 components make 8 floats, whereas count()
    // still answers in elements.
    EXPECT_EQ(d.uniforms.at("g_Vectors").array.size(), 8u);
    EXPECT_EQ(d.textures.at("g_Texture"), "GlobalTex");
}

TEST_F(CommandBufferTest, ViewAndProjectionApplyToTheDrawsThatFollow) {
    auto m = material("VP");
    const glm::mat4 view = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -10.0f));
    const glm::mat4 projection = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 100.0f);
    CommandBuffer cmd;
    cmd.drawMesh(cube, glm::mat4(1.0f), m, 0, 0);
    cmd.setViewProjectionMatrices(view, projection);
    cmd.drawMesh(cube, glm::mat4(1.0f), m, 0, 0);
    run(cmd);
    ASSERT_EQ(device.draws().size(), 2u);
    // Draw 0 comes before the buffer's own matrices and so shows what setupCameraProperties()
    // left. The comparison has no tolerance, so projection * view has to be multiplied in this
    // order and not rearranged.
    EXPECT_EQ(device.draws()[0].matrixValue("_MatrixVP"), camera->projectionMatrix() * camera->worldToCameraMatrix());
    EXPECT_EQ(device.draws()[1].matrixValue("_MatrixVP"), projection * view);
}

TEST_F(CommandBufferTest, CopiesAndReadBacksEndThePassAndNameBothTargets) {
    // The images are empty here and are filled when the read-back commands execute, so their size
    // and format mean something only after run().
    auto image = std::make_shared<Gfx::Image>();
    auto floatImage = std::make_shared<Gfx::Image>();
    const int other = PropertyId::of("_OtherTarget");
    CommandBuffer cmd;
    cmd.getTemporaryRT(tempId, 40, 20, 0);
    cmd.getTemporaryRT(other, 40, 20, 0, Gfx::FilterMode::Point, Gfx::Format::RGBA16F);
    cmd.setRenderTarget(RenderTargetIdentifier(tempId));
    // The clear leaves a pass open on the temporary target. Copies cannot sit inside a pass, so
    // the translation has to close it first, without an explicit command for that in the buffer.
    cmd.clearRenderTarget(false, true, Color::blue);
    cmd.copyTexture(RenderTargetIdentifier(tempId), RenderTargetIdentifier(other));
    cmd.readPixels(RenderTargetIdentifier(tempId), image);
    cmd.readPixels(RenderTargetIdentifier(other), floatImage);
    cmd.releaseTemporaryRT(tempId);
    cmd.releaseTemporaryRT(other);
    run(cmd);

    EXPECT_TRUE(device.diagnostics().empty());
    const auto names = device.commandNames();
    const auto copy = std::find(names.begin(), names.end(), "CopyTexture");
    // Stop here if the copy is missing, since the next check steps back from this iterator and
    // dereferences it.
    ASSERT_NE(copy, names.end());
    EXPECT_EQ(*(copy - 1), "EndPass") << "the clear's pass ends before the copy";
    EXPECT_EQ(std::count(names.begin(), names.end(), "ReadPixels"), 2);
    EXPECT_EQ(image->width, 40);
    EXPECT_EQ(image->height, 20);
    EXPECT_EQ(image->format, Gfx::Format::RGBA8);
    // The read-back picks its format from the source: 8-bit targets stay RGBA8, and the half-float
    // target is widened to RGBA32F.
    EXPECT_EQ(floatImage->format, Gfx::Format::RGBA32F);
}

TEST_F(CommandBufferTest, CopyBetweenTargetsOfDifferentSizesIsRefused) {
    const int other = PropertyId::of("_SmallTarget");
    CommandBuffer cmd;
    cmd.getTemporaryRT(tempId, 40, 20, 0);
    // Only the width differs, 20 against 40, which is enough for a refusal.
    cmd.getTemporaryRT(other, 20, 20, 0);
    cmd.copyTexture(RenderTargetIdentifier(tempId), RenderTargetIdentifier(other));
    cmd.releaseTemporaryRT(tempId);
    cmd.releaseTemporaryRT(other);
    // The capture starts just before execution, because that is where the sizes are compared;
    // recording the copy does not check them.
    TestSupport::LogCapture log;
    run(cmd);
    const auto names = device.commandNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "CopyTexture"), 0);
    ASSERT_EQ(log.errors().size(), 1u);
    // The whole message is compared, so a change to its wording needs a change here. The quoted
    // names are those behind the property ids.
    EXPECT_EQ(log.errors()[0], "copyTexture(): '_TestTarget' and '_SmallTarget' differ in size");
}

TEST_F(CommandBufferTest, ScreenAndTexturesCanBeSavedAsPng) {
    // The static Graphics calls below run outside any command buffer and frame, so they need to be
    // told which device to use.
    Graphics::setDevice(&device);
    auto texture = std::make_shared<RenderTexture>(24, 12, 0, Gfx::Format::RGBA8, "Saved");
    ASSERT_TRUE(texture->create());
    // The process id keeps test processes that run at the same time from sharing a folder.
    const auto dir = std::filesystem::temp_directory_path() / ("render_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(Graphics::saveToPng(texture, dir / "texture.png", error)) << error;
    EXPECT_TRUE(Graphics::saveToPng(RenderTargetIdentifier::cameraTarget(), dir / "screen.png", error)) << error;
    const auto back = Gfx::Image::load(dir / "texture.png", error);
    EXPECT_EQ(back.width, 24);
    EXPECT_EQ(back.height, 12);
    EXPECT_EQ(Gfx::Image::load(dir / "screen.png", error).width, 320);
    // The id has no texture behind it here, since no frame is open and nothing acquired it. The
    // call has to report that through its result and not write a picture.
    EXPECT_FALSE(Graphics::saveToPng(RenderTargetIdentifier(tempId), dir / "temporary.png", error))
        << "temporary targets are read inside their frame";
    // The checks after the folder's creation are EXPECTs, so a failed one still reaches this
    // cleanup; an ASSERT there would return early and leave the files behind.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Platform
