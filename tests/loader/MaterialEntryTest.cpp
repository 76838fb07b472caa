// Material entries of bundles: the shader found by name through the set's lookup, values of each kind,
// keywords, queue, textures of the same bundle, and the refusal of bad entries with a message.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "BundleTestSupport.h"
#include "platform/assets/AssetBundleSet.h"
#include "platform/assets/MaterialFile.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyId.h"
#include "platform/gfx/Image.h"
#include "platform/render/Texture2D.h"

using namespace Platform;

namespace {

// Parses a small shader text: a JSON head, then one section per stage, opened by @@ and the name
// that the pass gives as its vertex or fragment. A failure is recorded with EXPECT, because ASSERT
// cannot be used in a function that returns a value, and the caller then gets null.
std::shared_ptr<Shader> testShader() {
    const std::string text = R"({ "name": "Test/Paint", "properties": [
        { "name": "_Color", "type": "Color", "default": [1, 1, 1, 1] },
        { "name": "_Metallic", "type": "Float", "default": 0 } ],
      "keywords": [ "EMISSION" ],
      "passes": [ { "name": "Forward", "tags": { "LightMode": "ForwardBase" }, "vertex": "v", "fragment": "f" } ] }
@@ v
in vec3 a_position;
void main() { gl_Position = vec4(a_position, 1.0); }
@@ f
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";
    std::string error;
    auto shader = Shader::parse(text, "paint.shader", error);
    EXPECT_TRUE(shader) << error;
    return shader;
}

// Holds a bundle set whose lookup knows a single shader. Each test passes JSON to read and then
// looks at the returned material or at the shared error member.
class MaterialEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setConsoleOutput(false);
        // The lookup hands out the fixture's own shader object, which lets a test compare
        // pointers. For any other name it returns null and fills in the error, and that text must
        // come through to the message of the failed material.
        set.setShaderLookup([this](std::string_view name, std::string& error) -> std::shared_ptr<Shader> {
            if (name == "Test/Paint") return shader;
            error = "no shader '" + std::string(name) + "'";
            return nullptr;
        });
    }

    // Makes the bytes of a 2 by 2 image by way of a temporary file, since savePng writes to a
    // path. The process id in the name keeps test processes running side by side from overwriting
    // each other's file.
    static std::vector<std::byte> png() {
        auto image = Gfx::Image::make(2, 2, Gfx::Format::RGBA8);
        const auto path = std::filesystem::temp_directory_path() / ("material-test-" + std::to_string(::getpid()) + ".png");
        std::string error;
        EXPECT_TRUE(image.savePng(path, error)) << error;
        std::ifstream in(path, std::ios::binary);
        const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::filesystem::remove(path);
        return toBytes(data);
    }

    // Opens a bundle with one material entry (and a texture) and reads the material.
    std::shared_ptr<Material> read(const std::string& json) {
        BundleWriter writer("Mats");
        writer.addAsset("Body", "Texture2D", "body.png", png());
        writer.addAsset("Paint", "Material", "paint.json", json);
        AssetBundle* bundle = set.openMemory(BundleTest::build(writer), "mats.ab", error);
        EXPECT_TRUE(bundle) << error;
        // EXPECT records the failure but lets the function go on, so a null bundle has to be
        // caught before it is used.
        if (!bundle) return nullptr;
        auto material = bundle->loadAsset<Material>(error);
        // Closes the bundle whether or not the material was read, since RefusesBadEntries opens
        // mats.ab again for each case. The material that is returned, and the texture it refers
        // to, must stay usable after this.
        bundle->unload(true);
        return material;
    }

    // Declared before the set and so destroyed after it: the lookup stored in the set reads this
    // member through the fixture.
    std::shared_ptr<Shader> shader = testShader();
    AssetBundleSet set;
    std::string error;
};

TEST_F(MaterialEntryTest, ReadsShaderValuesKeywordsAndTextures) {
    // Highlight, _Scale and _MainTex are not among the properties declared by the test shader. The
    // material has to keep their values all the same. The texture is named by its asset name,
    // Body, and not by its file body.png.
    auto material = read(R"({"shader": "Test/Paint", "renderQueue": 2450, "keywords": ["EMISSION"],
        "floats": {"_Metallic": 0.75}, "ints": {"Highlight": 3}, "colors": {"_Color": [1, 0, 0]},
        "vectors": {"_Scale": [1, 2, 3, 4]}, "textures": {"_MainTex": "Body"}})");
    ASSERT_TRUE(material) << error;
    EXPECT_EQ(material->name(), "Paint");
    // The same object is expected, not an equal copy.
    EXPECT_EQ(material->shader(), shader);
    EXPECT_EQ(material->renderQueue(), 2450);
    EXPECT_TRUE(material->isKeywordEnabled("EMISSION"));
    EXPECT_EQ(material->getFloat(PropertyId::of("_Metallic")), 0.75f);
    EXPECT_EQ(material->getInt(PropertyId::of("Highlight")), 3);
    EXPECT_EQ(material->getColor(PropertyId::of("_Color")).toVec4(), glm::vec4(1, 0, 0, 1)) << "alpha defaults to 1";
    EXPECT_EQ(material->getVector(PropertyId::of("_Scale")), glm::vec4(1, 2, 3, 4));
    auto texture = material->getTexture(PropertyId::of("_MainTex"));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->name(), "Body");
}

TEST_F(MaterialEntryTest, RefusesBadEntries) {
    std::string many = R"({"shader": "Test/Paint", "floats": {)";
    // Runs up to and including 256, which gives the 257 entries p0 to p256, one more than the
    // limit. The comma goes before every entry but the first.
    for (int i = 0; i <= 256; ++i) many += (i ? ", " : "") + std::string("\"p") + std::to_string(i) + "\": 1";
    many += "}}";
    // The error is a part of the message, not all of it. Some inputs sit just past a limit:
    // 4294967296 is 2 to the power of 32 and does not fit 32 bits. The texture named Paint is the
    // material itself, so the name is found in the bundle but the kind is wrong.
    const struct {
        const char* name;
        std::string json;
        const char* error;
    } cases[] = {
        {"not an object", "[1]", "a material is a JSON object"},
        {"no shader", R"({"floats": {}})", "/shader: expected a shader name"},
        {"unknown shader", R"({"shader": "Test/Missing"})", "no shader 'Test/Missing'"},
        {"colour of two numbers", R"({"shader": "Test/Paint", "colors": {"_Color": [1, 0]}})", "/colors/_Color: bad value"},
        {"float given as text", R"({"shader": "Test/Paint", "floats": {"_Metallic": "0.5"}})", "/floats/_Metallic: bad value"},
        {"int out of range", R"({"shader": "Test/Paint", "ints": {"Highlight": 4294967296}})", "/ints/Highlight: bad value"},
        {"texture of no asset", R"({"shader": "Test/Paint", "textures": {"_MainTex": "Nope"}})", "/textures/_MainTex: "},
        {"texture that is a material", R"({"shader": "Test/Paint", "textures": {"_MainTex": "Paint"}})", "/textures/_MainTex: "},
        {"queue out of range", R"({"shader": "Test/Paint", "renderQueue": 99999})", "/renderQueue: expected -1..5000"},
        {"keyword not a name", R"({"shader": "Test/Paint", "keywords": [3]})", "/keywords: bad keyword, a number"},
        // Untrusted values are described, never printed whole: printing recurses once per level.
        {"value nested 100000 deep", R"({"shader": "Test/Paint", "floats": {"_Metallic": )" + std::string(100000, '[') +
                                         std::string(100000, ']') + "}}",
         "invalid JSON: nested deeper than 1024 levels"},
        {"number beyond a double", R"({"shader": "Test/Paint", "floats": {"_Metallic": 1e999}})", "invalid JSON: number overflow"},
        {"too many values", many, "more than 256 values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The member is shared by all cases; a message left over from the case before could
        // otherwise satisfy the searches below.
        error.clear();
        EXPECT_FALSE(read(c.json));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Whatever the reason, the message must also name the bundle and the asset, so that a bad
        // entry can be found.
        EXPECT_NE(error.find("mats.ab: asset 'Paint' (Material)"), std::string::npos) << error;
    }
}

TEST_F(MaterialEntryTest, WithoutAShaderLookupMaterialsFail) {
    // Takes away the lookup installed by SetUp. The message must differ from the one for an
    // unknown shader, as here there is nothing to search at all.
    set.setShaderLookup(nullptr);
    EXPECT_FALSE(read(R"({"shader": "Test/Paint"})"));
    EXPECT_NE(error.find("no shaders to take 'Test/Paint' from"), std::string::npos) << error;
}

TEST(ShaderFolderLookup, FindsShadersInSubfoldersByNameAndNamesTheFolderWhenMissing) {
    const auto folder = std::filesystem::temp_directory_path() / ("shader-lookup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "car");
    // The shared rest of both shader files. It begins with the quote that closes the name, so each
    // file is written as its own opening followed by this text.
    const std::string body = R"(", "passes": [ { "name": "P", "vertex": "v", "fragment": "f" } ] }
@@ v
in vec3 a_position;
void main() { gl_Position = vec4(a_position, 1.0); }
@@ f
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the lookup is made.
    std::ofstream(folder / "Top.shader") << R"({ "name": "Test/Top)" << body;
    std::ofstream(folder / "car" / "Nested.shader") << R"({ "name": "Test/Nested)" << body;
    // A file with another extension, which must not disturb the search.
    std::ofstream(folder / "car" / "notes.txt") << "not a shader";

    const auto lookup = shaderFolderLookup(folder);
    // The names asked for are those inside the files, Test/Top and Test/Nested, not the file
    // names. The second lies one folder down, so the search has to descend.
    for (const char* name : {"Test/Top", "Test/Nested"}) {
        std::string error;
        const auto shader = lookup(name, error);
        ASSERT_TRUE(shader) << name << ": " << error;
        EXPECT_EQ(shader->name(), name);
    }
    std::string error;
    EXPECT_FALSE(lookup("Test/Missing", error));
    EXPECT_NE(error.find("no shader 'Test/Missing' in " + folder.string()), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}

}  // namespace
