// Reading .shader files: what a valid file declares, and how a faulty one is refused.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/PropertyId.h"
#include "platform/render/Shader.h"
#include "LogCapture.h"

namespace Platform {
namespace {

const char* const validShader = R"({
  "name": "Test/Sample",
  "queue": "Transparent",
  "properties": [
    { "name": "_Color", "type": "Color", "default": [1, 0.5, 0] },
    { "name": "_Gain", "type": "Float", "default": 2 },
    { "name": "_Ramp", "type": "Texture2D", "default": "black" },
    { "name": "_Weights", "type": "FloatArray", "default": [1, 2, 3] }
  ],
  "keywords": ["MIX", "FAST_MODE"],
  "include": ["common"],
  "passes": [
    { "name": "Main", "tags": { "LightMode": "ForwardBase", "Queue": "x" },
      "blend": ["SrcAlpha", "OneMinusSrcAlpha"], "zWrite": false, "zTest": "Off", "cull": "Front",
      "colorMask": "RGB", "vertex": "vert", "fragment": "frag" },
    { "name": "Copy", "blend": "Off", "vertex": "vert", "fragment": "frag", "include": [] }
  ]
}
@@ common
precision highp float;
uniform vec4 _Color; // trailing comment with uniform float _NotAUniform;
/* uniform float _AlsoNot; */
@@ vert
uniform mat4 _ObjectToWorld, _MatrixVP;
in vec3 a_position;
void main() { gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0); }
@@ frag
uniform highp sampler2D _Ramp;
uniform float _Weights[3];
out vec4 fragColor;
void main() { fragColor = _Color * texture(_Ramp, vec2(_Weights[0])); }
)";

TEST(ShaderParse, ValidFileDeclaresPropertiesKeywordsAndPasses) {
    std::string error;
    auto shader = Shader::parse(validShader, "sample.shader", error);
    ASSERT_TRUE(shader) << error;
    EXPECT_EQ(shader->name(), "Test/Sample");
    // The first pass carries a tag that is also called Queue, with the value x. The expected queue
    // comes from the top-level key, so that tag must not override it.
    EXPECT_EQ(shader->renderQueue(), RenderQueue::Transparent);

    const auto* color = shader->findProperty(PropertyId::of("_Color"));
    ASSERT_TRUE(color);
    EXPECT_EQ(std::get<glm::vec4>(color->defaultValue), glm::vec4(1, 0.5f, 0, 1)) << "three components get alpha 1";
    EXPECT_EQ(shader->findProperty(PropertyId::of("_Ramp"))->defaultTexture, "black");
    EXPECT_EQ(std::get<std::vector<float>>(shader->findProperty(PropertyId::of("_Weights"))->defaultValue),
              (std::vector<float>{1, 2, 3}));
    // An undeclared property gives a null pointer, which is why the lookup of _Color above is
    // asserted before it is dereferenced.
    EXPECT_EQ(shader->findProperty(PropertyId::of("_NotDeclared")), nullptr);

    // Declaration order matters beyond this comparison: a keyword's position is its bit in a
    // variant mask, so MIX is bit 0 and FAST_MODE bit 1.
    EXPECT_EQ(shader->keywords(), (std::vector<std::string>{"MIX", "FAST_MODE"}));
    // FAST_MODE at index 1 gives 1 << 1 = 2. A keyword the shader does not declare adds no bit and
    // is not an error.
    EXPECT_EQ(shader->variantMask({"FAST_MODE", "UNDECLARED"}), 2u);

    ASSERT_EQ(shader->passCount(), 2);
    const auto& main = shader->passes()[0];
    EXPECT_EQ(main.lightMode, "ForwardBase");
    // The Copy pass has no tags at all, so it falls back to the default light mode.
    EXPECT_EQ(shader->passes()[1].lightMode, defaultLightMode);
    EXPECT_EQ(shader->findPassByLightMode("ForwardBase"), 0);
    EXPECT_EQ(shader->findPass("Copy"), 1);
    EXPECT_TRUE(main.state.blend.enabled);
    EXPECT_EQ(main.state.blend.dstColor, Gfx::BlendFactor::OneMinusSrcAlpha);
    EXPECT_FALSE(main.state.depthWrite);
    // Switching the depth test off is expressed as a comparison that passes for any depth, not as
    // a separate flag.
    EXPECT_EQ(main.state.depthTest, Gfx::CompareFunc::Always);
    EXPECT_EQ(main.state.cull, Gfx::CullMode::Front);
    // Alpha is the one channel missing from "RGB", so its bit must stay clear.
    EXPECT_EQ(main.state.colorMask, Gfx::ColorMaskR | Gfx::ColorMaskG | Gfx::ColorMaskB);

    std::vector<std::string> uniforms, samplers;
    for (const auto& u : main.uniforms) uniforms.push_back(PropertyId::name(u.id));
    for (const auto& u : main.samplers) samplers.push_back(PropertyId::name(u.id));
    // The order follows the assembled source: the included common block first, then the vertex
    // block, then the fragment block. Samplers are kept in a list of their own, so _Ramp must not
    // show up here.
    EXPECT_EQ(uniforms, (std::vector<std::string>{"_Color", "_ObjectToWorld", "_MatrixVP", "_Weights"}))
        << "comments hide declarations; comma lists declare several";
    EXPECT_EQ(samplers, (std::vector<std::string>{"_Ramp"}));
    // _Weights is declared in the fragment block, the last one scanned, so it is the final entry.
    // Its size comes from the [3] in the GLSL declaration.
    EXPECT_EQ(main.uniforms.back().arraySize, 3);
}

TEST(ShaderParse, VariantSourceHasVersionDefinesAndFileLines) {
    std::string error;
    auto shader = Shader::parse(validShader, "sample.shader", error);
    ASSERT_TRUE(shader) << error;
    // The second argument selects the fragment stage; false gives the vertex stage.
    const auto src = shader->stageSource(0, true, shader->variantMask({"MIX"}));
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test. GLSL requires #version to come before anything else, hence the defines follow
    // it.
    EXPECT_EQ(src.rfind("#version 300 es\n#define MIX 1\n", 0), 0u) << src;
    // The common block starts on line 20 of the file, the fragment block on line 28.
    EXPECT_NE(src.find("#line 20\nprecision highp float;"), std::string::npos) << src;
    // The #line directives make a GLSL compiler report errors at positions in the .shader file
    // instead of in the assembled text.
    EXPECT_NE(src.find("#line 28\nuniform highp sampler2D _Ramp;"), std::string::npos) << src;
    // An empty include list on a pass replaces the file-wide one. The common block holds the only
    // precision statement, so finding none proves the block was left out.
    EXPECT_EQ(shader->stageSource(1, false, 0).find("precision"), std::string::npos) << "the pass includes nothing";
    // Mask 3 is binary 11, so both keywords are on and are listed in declaration order.
    EXPECT_EQ(shader->variantLabel(0, 3), "shader 'Test/Sample' pass 'Main' variant <MIX FAST_MODE>");
}

// One faulty text and the message it must cause. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores; the error need only be a part of
// the full message.
struct BadShader {
    const char* name;
    const char* text;
    const char* error;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadShader. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadShader& c, std::ostream* os) { *os << c.name; }


class ShaderParseErrors : public ::testing::TestWithParam<BadShader> {};

TEST_P(ShaderParseErrors, NameTheFileAndTheFault) {
    std::string error;
    EXPECT_FALSE(Shader::parse(GetParam().text, "bad.shader", error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShaderParseErrors,
    ::testing::Values(
        BadShader{"NotJson", "{ \"name\": ", "bad.shader: header is not valid JSON"},
        BadShader{"NoPasses", R"({ "name": "x", "passes": [] })", "bad.shader: needs at least one pass"},
        BadShader{"UnknownKey", R"({ "name": "x", "pases": [] })", "bad.shader: unknown key 'pases'"},
        BadShader{"BlendFactor",
                  "{ \"name\": \"x\", \"passes\": [{ \"blend\": [\"SrcAlpa\", \"One\"], \"vertex\": \"v\", \"fragment\": \"v\" }] }\n@@ v\n",
                  "bad.shader: passes[0].blend: unknown blend factor 'SrcAlpa'"},
        BadShader{"MissingBlock", R"({ "name": "x", "passes": [{ "vertex": "v", "fragment": "f" }] })",
                  "bad.shader: passes[0].vertex: no block '@@ v'"},
        BadShader{"DuplicateProperty",
                  R"({ "name": "x", "properties": [{ "name": "_A", "type": "Float" }, { "name": "_A", "type": "Int" }],
                       "passes": [] })",
                  "bad.shader: properties[1]: '_A' appears twice"},
        BadShader{"PropertyType", R"({ "name": "x", "properties": [{ "name": "_A", "type": "Float3" }], "passes": [] })",
                  "bad.shader: properties[0].type: unknown property type 'Float3'"},
        BadShader{"UniformBlock", "{ \"name\": \"x\", \"passes\": [{ \"vertex\": \"v\", \"fragment\": \"v\" }] }\n@@ v\nuniform Block { vec4 a; };\n",
                  "bad.shader: passes[0].vertex: uniform type 'Block' is not supported"},
        BadShader{"BlockTwice", "{}\n@@ v\n@@ v\n", "bad.shader:3: block 'v' appears twice"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShaderContent, ShippedShadersLoad) {
    const char* dir = std::getenv("SHOWROOM_CONTENT_DIR");
    // Stops here when the variable is not set, because building a path from a null pointer below
    // would be undefined.
    ASSERT_TRUE(dir);
    TestSupport::LogCapture log;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir) / "shaders")) {
        if (entry.path().extension() != ".shader") continue;
        ++count;
        auto shader = Shader::loadFile(entry.path());
        // The assertion ends the test at the first shader that fails to load, before the pointer
        // is used for its name.
        ASSERT_TRUE(shader) << entry.path();
        // Scene shaders must be drawable by the forward pipeline; utility shaders (filters) are not.
        if (shader->name() == "Showroom/Lit" || shader->name() == "Showroom/Unlit") {
            EXPECT_GE(shader->findPassByLightMode("ForwardBase"), 0) << shader->name();
        }
    }
    // Without a minimum count an empty folder would pass, since the loop would check nothing.
    EXPECT_GE(count, 2);
    // A shader can load and still have logged an error, so the log is checked separately.
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace Platform
