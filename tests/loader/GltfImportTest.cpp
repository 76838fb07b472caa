// bundle-tool's reading of glTF 2.0 as artists' tools write it, one feature per fixture (written by the
// test): materials mapped onto the car shaders by the glTF rules (alpha modes, metallic-roughness, clear
// coat, transmission, emission and its strength, texture slots, their colour spaces, uv sets and
// transforms), geometry (strips and fans, lines skipped, generated normals, normalised integer attributes,
// vertex colours, non-finite values, mirrored nodes, primitives without a material), required extensions,
// and what pack-car adds and checks (the lamps' emission switch, the ground shadow, asset names, a bare
// descriptor file name).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <unistd.h>

#include <webp/encode.h>

#include "apps/bundle-tool/GltfModel.h"
#include "tests/loader/GltfFixtures.h"
#include "apps/bundle-tool/MaterialMapping.h"
#include "apps/bundle-tool/PackCar.h"
#include "apps/bundle-tool/ToolRegistration.h"
#include "platform/assets/AssetBundleSet.h"
#include "showroom/controller/CarController.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleConfig.h"
#include "platform/core/PropertyId.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/gfx/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/serialize/Prefab.h"

using namespace BundleTool;
using namespace GltfFixtures;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Every test describes a model as a Doc, writes it to the scratch folder, runs bundle-tool's real
// loader on the file and checks the Model or the message that comes back. The fixture is built
// anew for each test, so `folder` and `error` carry nothing from one test to the next.
class GltfImportTest : public ::testing::Test {
protected:
    // Runs once per suite, and MinimalCar inherits it, so a run of both suites calls
    // registerToolTypes twice in one process. Registration therefore has to bear being repeated.
    static void SetUpTestSuite() {
        Platform::Log::setConsoleOutput(false);
        registerToolTypes();
    }
    void SetUp() override { fs::create_directories(folder); }
    // Takes the images, models and bundles a test wrote with it, so that a later test which
    // expects a missing file does not find a leftover.
    void TearDown() override { fs::remove_all(folder); }

    // Writes the document and reads it straight back, leaving the loader's message in `error`.
    // Under the default name a second call in the same test overwrites the first model file, which
    // is fine because the Model is already in memory. Image files the document names must be
    // written before this call.
    bool load(const Doc& d, Model& model, const std::string& name = "model.gltf") {
        d.write(folder, name);
        return loadGltf(folder / name, model, error);
    }
    // For models that must load. A failure is recorded but does not stop the test, and the caller
    // then gets a Model that may be empty, which is why the callers assert the sizes or use at()
    // before they index into it.
    Model loaded(const Doc& d) {
        Model model;
        EXPECT_TRUE(load(d, model)) << error;
        return model;
    }
    // A one-pixel PNG beside the model.
    void image(const std::string& name) {
        static const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
                                            0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
                                            0x0c, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
                                            0xdd, 0x8d, 0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a load can read it. Binary mode keeps the bytes as they are on platforms that would
        // translate line ends.
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
    }

    // The process id keeps test processes that run at the same time out of each other's folder,
    // since TearDown deletes it whole.
    const fs::path folder = fs::temp_directory_path() / ("gltf-import-test-" + std::to_string(::getpid()));
    // The message of the last load or pack that failed. Both helpers write here, so check it
    // before the next call.
    std::string error;
};

// The material entry pack-car makes of the model's first material, with its report lines.
Json mapped(const Model& model, std::vector<std::string>& report, std::vector<std::pair<int, bool>>* textures = nullptr) {
    // The callback stands in for the packing of textures: it encodes what it was asked for in the
    // name it returns, so image 2 wanted as linear data becomes "Tex2L" and image 0 wanted as
    // colour becomes "Tex0". A test can then read the image and its colour space from the entry
    // alone.
    return mappedMaterial(model.materials.at(0),
                          [&](int image, bool linear, std::string&) {
                              // Requests are kept in the order they come, so a caller that
                              // compares the whole list also fixes the order in which the slots
                              // are visited.
                              if (textures) textures->emplace_back(image, linear);
                              return "Tex" + std::to_string(image) + (linear ? "L" : "");
                          },
                          report);
}

// Looks for the text anywhere within a single line, so a check can give just the telling part of a
// message. A false result means that no line at all holds it.
bool mentions(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST_F(GltfImportTest, MaterialsBecomeCarShadersByTheGltfRules) {
    // Shared by several cases so that only the alpha mode or the extension decides the outcome.
    // The alpha of 0.4 is there on purpose: it must not make the opaque case into glass, but
    // becomes the opacity once alphaMode is BLEND.
    const Json pbr = {{"baseColorFactor", {0.8, 0.1, 0.1, 0.4}}, {"metallicFactor", 0.2}, {"roughnessFactor", 0.3}};
    const struct {
        const char* name;
        Json material;
        const char* shader;
        std::function<void(const Json&, const std::vector<std::string>&)> check;
    } cases[] = {
        {"opaque: the standard shader with the factors", {{"pbrMetallicRoughness", pbr}}, kStandardShader,
         [](const Json& e, const auto&) {
             // The expected numbers are floats because JSON numbers are held as doubles and
             // compared exactly: 0.8f widened to double is not equal to 0.8. The entry's colours
             // must have gone through float for this to hold.
             EXPECT_EQ(e["colors"]["_Color"], Json({0.8f, 0.1f, 0.1f, 0.4f}));
             EXPECT_FLOAT_EQ(e["floats"]["_Metallic"].get<float>(), 0.2f);
             // glTF gives roughness and the shader takes smoothness, its complement: 1 - 0.3 =
             // 0.7.
             EXPECT_FLOAT_EQ(e["floats"]["_Smoothness"].get<float>(), 0.7f);
             EXPECT_EQ(e["floats"]["_DoubleSided"], 0.0f);
             // With no feature in use the key is absent, not an empty list.
             EXPECT_FALSE(e.contains("keywords"));
         }},
        {"BLEND: glass, its opacity the base alpha", {{"pbrMetallicRoughness", pbr}, {"alphaMode", "BLEND"}}, kGlassShader,
         [](const Json& e, const auto&) {
             EXPECT_FLOAT_EQ(e["colors"]["_Color"][3].get<float>(), 0.4f);
             // Alpha blending alone must not set the transmission float; the next glass case,
             // which has the extension, expects it to be 1.
             EXPECT_FALSE(e["floats"].contains("_Transmission"));
         }},
        {"MASK: the cut-off", {{"pbrMetallicRoughness", pbr}, {"alphaMode", "MASK"}, {"alphaCutoff", 0.25}}, kStandardShader,
         [](const Json& e, const auto&) {
             EXPECT_EQ(e["keywords"], Json({"ALPHATEST_ON"}));
             EXPECT_FLOAT_EQ(e["floats"]["_Cutoff"].get<float>(), 0.25f);
         }},
        {"double-sided", {{"doubleSided", true}}, kStandardShader, [](const Json& e, const auto&) { EXPECT_EQ(e["floats"]["_DoubleSided"], 1.0f); }},
        {"clear transmission: glass that lets all through",
         {{"extensions", {{"KHR_materials_transmission", {{"transmissionFactor", 1.0}}}}}, {"pbrMetallicRoughness", {{"roughnessFactor", 0.05}}}},
         kGlassShader,
         [](const Json& e, const auto&) {
             // The material gives no base colour, so glTF's default white applies. Full
             // transmission through white holds nothing back, which leaves an opacity of 0; the
             // smoothness below is 1 - 0.05 = 0.95.
             EXPECT_NEAR(e["colors"]["_Color"][3].get<float>(), 0.0f, 1e-5f);
             EXPECT_FLOAT_EQ(e["floats"]["_Smoothness"].get<float>(), 0.95f);
             EXPECT_FLOAT_EQ(e["floats"]["_Transmission"].get<float>(), 1.0f);
         }},
        {"red transmission: the lens dims and tints what is behind",
         {{"extensions", {{"KHR_materials_transmission", {{"transmissionFactor", 1.0}}}, {"KHR_materials_ior", {{"ior", 1.33}}}}},
          {"pbrMetallicRoughness", {{"baseColorFactor", {0.9, 0.05, 0.05, 1.0}}}}},
         kGlassShader,
         [](const Json& e, const auto& report) {
             const float alpha = e["colors"]["_Color"][3].get<float>();
             // The base alpha is 1, so the opacity here comes from how much light the colour (0.9,
             // 0.05, 0.05) stops. A range is asked for because it depends on how the channels are
             // weighed: a plain mean of 0.33 would leave 0.67, a luminance of about 0.23 would
             // leave 0.77. Clear glass (0) and an opaque lens (1) both fall outside it.
             EXPECT_GT(alpha, 0.6f);
             EXPECT_LT(alpha, 0.9f);
             EXPECT_TRUE(mentions(report, "KHR_materials_ior 1.33"));
         }},
        {"clear coat: the paint",
         {{"pbrMetallicRoughness", pbr}, {"extensions", {{"KHR_materials_clearcoat", {{"clearcoatFactor", 0.8}, {"clearcoatRoughnessFactor", 0.1}}}}}},
         kPaintShader,
         [](const Json& e, const auto&) {
             EXPECT_FLOAT_EQ(e["floats"]["_ClearCoat"].get<float>(), 0.8f);
             // The coat's roughness is turned round like the base's: 1 - 0.1 = 0.9. The base layer
             // keeps its own metallic value beside the coat.
             EXPECT_FLOAT_EQ(e["floats"]["_ClearCoatSmoothness"].get<float>(), 0.9f);
             EXPECT_FLOAT_EQ(e["floats"]["_Metallic"].get<float>(), 0.2f);
         }},
        {"emission with its strength switches EMISSION on",
         {{"emissiveFactor", {1.0, 0.5, 0.0}}, {"extensions", {{"KHR_materials_emissive_strength", {{"emissiveStrength", 4.0}}}}}}, kStandardShader,
         [](const Json& e, const auto&) {
             EXPECT_EQ(e["keywords"], Json({"EMISSION"}));
             // The strength is multiplied into the factor, 4 * (1, 0.5, 0) = (4, 2, 0), so the
             // colour may go above 1. Alpha is not scaled and stays 1.
             EXPECT_EQ(e["colors"]["_EmissionColor"], Json({4.0f, 2.0f, 0.0f, 1.0f}));
         }},
        {"sheen is approximated, unknown extensions are reported",
         {{"extensions", {{"KHR_materials_sheen", {{"sheenColorFactor", {1, 0.5, 0.5}}}}, {"KHR_materials_iridescence", Json::object()}}}},
         kStandardShader,
         [](const Json& e, const auto& report) {
             EXPECT_EQ(e["colors"]["_SheenColor"], Json({1.0f, 0.5f, 0.5f, 1.0f}));
             EXPECT_TRUE(mentions(report, "KHR_materials_sheen drawn as a rim sheen"));
             EXPECT_TRUE(mentions(report, "KHR_materials_iridescence ignored"));
         }},
    };
    // Each case gets a document of its own with one triangle drawn in the material, so the
    // material under test is index 0, the one that mapped() reads. The trace names the case in any
    // failure inside the check functions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc d;
        Json m = c.material;
        m["name"] = "M";
        d.node("A", Json::array({d.triangle(d.material(m))}));
        const Model model = loaded(d);
        ASSERT_EQ(model.materials.size(), 1u);
        std::vector<std::string> report;
        const Json entry = mapped(model, report);
        EXPECT_EQ(entry["shader"], c.shader);
        // Stops the test before report[0] is read from an empty list.
        ASSERT_FALSE(report.empty());
        // Searching backwards from position 0 can match only at the very start, so this asks for a
        // prefix: the first report line must begin with the material's name and the shader chosen
        // for it.
        EXPECT_EQ(report[0].rfind(std::string("material 'M' -> ") + c.shader, 0), 0u) << report[0];
        c.check(entry, report);
    }
}

TEST_F(GltfImportTest, TextureSlotsKeepTheirColourSpaceUvSetAndTransform) {
    Doc d;
    // The files have to exist before the load, which refuses a model whose image is missing.
    for (int i = 0; i < 5; ++i) image(std::string("t").append(std::to_string(i)).append(".png"));
    d.doc["images"] = Json::array();
    d.doc["textures"] = Json::array();
    for (int i = 0; i < 5; ++i) {
        d.doc["images"].push_back({{"uri", std::string("t").append(std::to_string(i)).append(".png")}});
        // Texture i names image i, so the image numbers recorded by the callback can be read as
        // the slot numbers used in the material below.
        d.doc["textures"].push_back({{"source", i}});
    }
    // The texCoord inside the transform takes the place of the slot's own, which is left out here
    // and would otherwise mean uv set 0.
    const Json transform = {{"KHR_texture_transform", {{"offset", {0.5, 0.0}}, {"scale", {2.0, 2.0}}, {"texCoord", 1}}}};
    d.material({{"name", "M"},
                {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}, {"extensions", transform}}}, {"metallicRoughnessTexture", {{"index", 1}}}}},
                {"normalTexture", {{"index", 2}, {"scale", 0.5}}},
                {"occlusionTexture", {{"index", 3}, {"strength", 0.7}}},
                {"emissiveTexture", {{"index", 4}}}});
    d.node("A", Json::array({d.triangle(0)}));
    const Model model = loaded(d);
    for (const auto& img : model.images) EXPECT_EQ(img.mimeType, "image/png");
    std::vector<std::string> report;
    std::vector<std::pair<int, bool>> textures;
    const Json e = mapped(model, report, &textures);
    // Colour is sRGB; metallic-roughness, normals and occlusion are data.
    EXPECT_EQ(textures, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, true}, {3, true}, {4, false}}));
    EXPECT_EQ(e["textures"]["_MainTex"], "Tex0");
    EXPECT_EQ(e["textures"]["_BumpMap"], "Tex2L");
    EXPECT_FLOAT_EQ(e["floats"]["_BumpScale"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(e["floats"]["_OcclusionStrength"].get<float>(), 0.7f);
    // The emissive texture alone brings EMISSION, although the material gives no emissive factor.
    // Arrays compare element by element, so the order of the keywords counts too.
    EXPECT_EQ(e["keywords"], Json({"NORMALMAP", "EMISSION"}));
    // The base colour reads uv set 1, scaled by 2 and moved by half along u: our u 0 lands on the image's
    // u 0.5, our u 0.25 on 1; our v runs up, glTF's down: our v 1 (glTF's 0) stays the image's top.
    const Json uvx = e["vectors"]["_MainTex_UVX"], uvy = e["vectors"]["_MainTex_UVY"];
    // A slot's transform is packed as rows: the first three numbers weigh u, v and 1, and the
    // fourth of the UVX row says which uv set to read.
    EXPECT_EQ(uvx[3], 1.0f) << "uv set 1";
    const auto apply = [](const Json& row, float u, float v) { return row[0].get<float>() * u + row[1].get<float>() * v + row[2].get<float>(); };
    // In u the transform is 2u + 0.5, the row (2, 0, 0.5): u 0 gives 0.5 and u 0.25 gives 1. The v
    // passed in has no weight in this row, so 0.3 is as good as any other value.
    EXPECT_NEAR(apply(uvx, 0.0f, 0.3f), 0.5f, 1e-5f);
    EXPECT_NEAR(apply(uvx, 0.25f, 0.3f), 1.0f, 1e-5f);
    // glTF's v is 1 minus ours, both going in and coming out: 1 - 2(1 - v) = 2v - 1. So v 1 stays
    // 1 and v 0.75 becomes 0.5. Scaling our v without turning it round first would give 2 for v 1.
    EXPECT_NEAR(apply(uvy, 0.3f, 1.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(apply(uvy, 0.3f, 0.75f), 0.5f, 1e-5f);
    // A texture without a transform still gets its row, the identity on uv set 0, so the shader
    // can apply the rows without a special case.
    EXPECT_EQ(e["vectors"]["_MetallicGlossMap_UVX"], Json({1.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(GltfImportTest, TextureRotationTurnsAsTheReferenceViewerDoes) {
    // A quarter turn takes glTF's uv (1, 0) to (0, -1): ours (1, 1) to (0, 2).
    TextureSlot slot;
    slot.image = 0;
    slot.rotation = 1.5707964f;
    glm::vec3 u, v;
    slot.rows(u, v);
    // The third component of 1 picks up each row's constant, so the dot product is the row applied
    // to our uv (1, 1). For v that is 1 - (-1) = 2, the turned glTF value brought back to our
    // upward axis.
    EXPECT_NEAR(glm::dot(u, glm::vec3(1, 1, 1)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(v, glm::vec3(1, 1, 1)), 2.0f, 1e-5f);
}

TEST_F(GltfImportTest, GeometryAsToolsWriteIt) {
    // Strips and fans become lists that face the way the primitive does (+Z); lines are skipped.
    Doc d;
    // The same four corners serve as a strip here and as lines further down. None of the
    // primitives gives normals, so the loader has to generate them.
    const int quad = d.positions({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    const int fan = d.positions({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, -1, 1, 0});
    d.node("Strip", Json::array({{{"attributes", {{"POSITION", quad}}}, {"mode", 5}}}));
    d.node("Fan", Json::array({{{"attributes", {{"POSITION", fan}}}, {"mode", 6}}}));
    // Lines and a triangle share one mesh: the lines must go without taking the mesh or its other
    // primitive with them.
    d.node("Lines", Json::array({{{"attributes", {{"POSITION", quad}}}, {"mode", 1}}, d.triangle()}));
    const Model model = loaded(d);
    ASSERT_EQ(model.meshes.size(), 3u);
    // A strip or fan of n points makes n - 2 triangles: 4 points give 2 triangles and 6 indices,
    // the fan's 5 points give 3 triangles and 9 indices.
    EXPECT_EQ(model.meshes[0]->indices().size(), 6u);
    EXPECT_EQ(model.meshes[1]->indices().size(), 9u);
    EXPECT_EQ(model.meshes[2]->subMeshCount(), 1) << "the lines are left out, the triangle kept";
    EXPECT_TRUE(mentions(model.notes, "skipped: it draws lines"));
    for (int m = 0; m < 2; ++m) {
        const auto& mesh = *model.meshes[m];
        const auto& p = mesh.vertices();
        const auto& idx = mesh.indices();
        for (std::size_t i = 0; i < idx.size(); i += 3) {
            // The loader mirrors x into our axes, which by itself would turn every face round, so
            // a positive z here shows that the winding was swapped to match. In a strip every
            // second triangle also runs the other way and needs its own swap. Only the sign
            // matters, so the cross product is not normalised.
            const glm::vec3 face = glm::cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
            EXPECT_GT(face.z, 0.0f) << mesh.name() << " triangle " << i / 3 << " faces +Z as the primitive does";
            EXPECT_GT(mesh.normals()[idx[i]].z, 0.99f) << "generated normal";
        }
    }
}

TEST_F(GltfImportTest, GeneratedNormalsAreSmoothAcrossSeamsAndKeepCreases) {
    // Two unindexed triangles meeting at a 20 degree fold, and two at a right angle (along the edge from
    // (0, 1, 0) to (1, 0, 0)).
    const float s = std::sin(0.349f), c = std::cos(0.349f);
    Doc d;
    // The common edge is written twice, vertices 1 and 4 at (1, 0, 0) and 2 and 3 at (0, 1, 0),
    // with no index to tie them. Smoothing has to find such pairs by position, as it must at uv
    // seams, where tools also split vertices.
    d.node("Fold", Json::array({{{"attributes", {{"POSITION", d.positions({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, c, 1, s})}}}}}));
    d.node("Corner", Json::array({{{"attributes", {{"POSITION", d.positions({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0.5f, 0.5f, -1})}}}}}));
    const Model model = loaded(d);
    const auto& fold = model.meshes[0]->normals();
    // The shared edge's corners (1, 2, 3, 4) average the two faces; the far corners keep their own.
    EXPECT_NEAR(glm::dot(fold[1], fold[4]), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(fold[2], fold[3]), 1.0f, 1e-4f);
    // The corners off the shared edge must still differ. Without this, a loader that gave the
    // whole mesh one averaged normal would pass.
    EXPECT_LT(glm::dot(fold[0], fold[5]), 0.99f);
    const auto& corner = model.meshes[1]->normals();
    // The second face's normal lies along (1, 1, 0), at right angles to the first one's z axis, so
    // separate normals have a dot product of 0. If the corner were smoothed, both vertices would
    // hold the same normal and the product would be 1.
    EXPECT_LT(glm::dot(corner[1], corner[4]), 0.1f) << "a right angle stays a crease";
}

TEST_F(GltfImportTest, NormalisedIntegerAttributesAndVertexColours) {
    Doc d;
    const int pos = d.positions({0, 0, 0, 1, 0, 0, 0, 1, 0});
    // Normalised unsigned shorts: 65535 stands for 1, so the three vertices hold (0, 0), (1, 0)
    // and (0, 1). Read as plain integers they would come out as uvs of 65535.
    const int uv = d.accessor(std::vector<std::uint16_t>{0, 0, 65535, 0, 0, 65535}, "VEC2", 5123, true);
    const int uv1 = d.accessor(std::vector<float>{0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f}, "VEC2", 5126);
    const int normal = d.accessor(std::vector<std::int8_t>{0, 0, 127, 0, 0, 127, 0, 0, 127}, "VEC3", 5120, true);
    const int colour = d.accessor(std::vector<std::uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255}, "VEC3", 5121, true);
    // Core glTF allows only float normals; the signed bytes used here are legal through this
    // extension. As it is also listed as required, the loader must know it or refuse the file.
    d.doc["extensionsUsed"] = {"KHR_mesh_quantization"};
    d.doc["extensionsRequired"] = {"KHR_mesh_quantization"};
    d.node("A", Json::array({{{"attributes", {{"POSITION", pos}, {"TEXCOORD_0", uv}, {"TEXCOORD_1", uv1}, {"NORMAL", normal}, {"COLOR_0", colour}}},
                              {"material", d.material({{"name", "M"}})}}}));
    const Model model = loaded(d);
    ASSERT_EQ(model.meshes.size(), 1u);
    const auto& mesh = *model.meshes[0];
    ASSERT_EQ(mesh.uv().size(), 3u);
    EXPECT_EQ(mesh.uv()[1], glm::vec2(1.0f, 1.0f)) << "65535 is 1; glTF's v 0 is our v 1";
    // The v flip works both ways: vertex 2 has glTF's (0, 1), which is our (0, 0).
    EXPECT_EQ(mesh.uv()[2], glm::vec2(0.0f, 0.0f));
    ASSERT_EQ(mesh.uv2().size(), 3u);
    // The second uv set is flipped as well: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(mesh.uv2()[0].y, 0.75f);
    ASSERT_EQ(mesh.normals().size(), 3u);
    // 127 is the largest signed byte and must come out as exactly 1, with no tolerance.
    EXPECT_EQ(mesh.normals()[0], glm::vec3(0, 0, 1));
    ASSERT_EQ(mesh.colors().size(), 3u);
    EXPECT_EQ(mesh.colors()[1].g, 1.0f);
    // The flag sits on the material, although the colours belong to the mesh: a primitive with
    // COLOR_0 marks the material it is drawn in.
    EXPECT_TRUE(model.materials[0].vertexColors);
}

TEST_F(GltfImportTest, NonFiniteValuesAndMissingPartsAreHandledByTheirUse) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        SCOPED_TRACE("NaN in an unused uv set: left out with a note");
        Doc d;
        const int uv = d.accessor(std::vector<float>{0, 0, nan, 0, 0, 1}, "VEC2", 5126);
        Json p = d.triangle();
        // The triangle has no material and so nothing samples this set. One bad number then costs
        // the whole set, not the model.
        p["attributes"]["TEXCOORD_0"] = uv;
        d.node("A", Json::array({p}));
        const Model model = loaded(d);
        EXPECT_TRUE(model.meshes.at(0)->uv().empty());
        EXPECT_TRUE(mentions(model.notes, "TEXCOORD_0 holds values that are not finite"));
    }
    {
        SCOPED_TRACE("NaN in positions: refused");
        Doc d;
        d.node("A", Json::array({{{"attributes", {{"POSITION", d.positions({0, 0, 0, nan, 0, 0, 0, 1, 0})}}}}}));
        Model model;
        // There is nothing to draw without positions, so the same NaN that is only noted in an
        // unused uv set stops the load here.
        EXPECT_FALSE(load(d, model));
        EXPECT_NE(error.find("POSITION holds values that are not finite"), std::string::npos) << error;
    }
    {
        SCOPED_TRACE("a primitive without a material gets glTF's default");
        Doc d;
        d.node("A", Json::array({d.triangle(), d.triangle(d.material({{"name", "Red"}}))}));
        const Model model = loaded(d);
        ASSERT_EQ(model.materials.size(), 2u);
        EXPECT_EQ(model.materials[1].name, "DefaultMaterial");
        EXPECT_EQ(model.materials[1].metallic, 1.0f);
        EXPECT_EQ(model.materials[1].roughness, 1.0f);
        // The default is added after the file's own materials, so 'Red' keeps index 0 and the
        // default becomes 1. The list follows the order of the primitives: the bare one first
        // gives {1, 0}.
        EXPECT_EQ(model.meshMaterials[0], (std::vector<int>{1, 0}));
    }
    {
        SCOPED_TRACE("a missing image is named as missing");
        Doc d;
        // No texture refers to this image, and the load is refused all the same.
        d.doc["images"] = Json::array({{{"uri", "gone.png"}}});
        d.node("A", Json::array({d.triangle()}));
        Model model;
        EXPECT_FALSE(load(d, model));
        EXPECT_NE(error.find("'gone.png' is missing from the model folder"), std::string::npos) << error;
    }
}

TEST_F(GltfImportTest, WebPImagesBecomePng) {
    // A 2x1 WebP (red, green) written by the test, named by EXT_texture_webp without a fallback.
    const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255};
    std::uint8_t* webp = nullptr;
    // The stride is 8 bytes, 2 pixels of 4. Lossless encoding keeps the pure red and green, so the
    // colours can be checked after the conversion. The encoder returns 0 when it fails.
    const std::size_t size = WebPEncodeLosslessRGBA(rgba, 2, 1, 8, &webp);
    ASSERT_GT(size, 0u);
    std::ofstream(folder / "skin.webp", std::ios::binary).write(reinterpret_cast<const char*>(webp), static_cast<std::streamsize>(size));
    // The encoder allocated the buffer, so it goes back through the library's own free function,
    // and only after the file has been written.
    WebPFree(webp);
    Doc d;
    d.doc["extensionsUsed"] = {"EXT_texture_webp"};
    d.doc["extensionsRequired"] = {"EXT_texture_webp"};
    d.doc["images"] = Json::array({{{"uri", "skin.webp"}, {"name", "Skin"}}});
    // The texture has no plain `source`, so a loader that passed over the extension would find no
    // image for it.
    d.doc["textures"] = Json::array({{{"extensions", {{"EXT_texture_webp", {{"source", 0}}}}}}});
    d.node("A", Json::array({d.triangle(d.material({{"name", "M"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}))}));
    const Model model = loaded(d);
    ASSERT_EQ(model.images.size(), 1u);
    EXPECT_EQ(model.images[0].mimeType, "image/png");
    EXPECT_EQ(model.materials.at(0).baseColorTexture.image, 0);
    EXPECT_TRUE(mentions(model.notes, "image 'Skin': WebP converted to PNG"));
    std::string why;
    // Decoding the converted bytes shows that they are a real picture and not WebP under a new
    // mime type.
    const auto image = Platform::Gfx::Image::decode(model.images[0].bytes, "skin", why);
    ASSERT_FALSE(image.empty()) << why;
    // Must hold before the pixel in column 1 is read.
    ASSERT_EQ(image.width, 2);
    EXPECT_GT(image.pixel(0, 0).r, 0.9f);
    EXPECT_GT(image.pixel(1, 0).g, 0.9f);
}

TEST_F(GltfImportTest, DracoAndMeshoptGeometryIsDecoded) {
    const struct {
        const char* name;
        std::function<Json(Doc&)> square;
        const char* note;
    } cases[] = {{"Draco", dracoSquare, "1 primitives decoded from KHR_draco_mesh_compression"},
                 {"meshopt", meshoptSquare, "4 buffer views decoded from EXT_meshopt_compression"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc d;
        // Each builder adds its compressed data to the document and returns the primitive that
        // uses it, so both compressions describe the same square and share all checks below.
        d.node("Square", Json::array({c.square(d)}));
        // As a .gltf with its .bin, and as a .glb (the BIN chunk holding the compressed bytes), as
        // compressing tools write it.
        const Model model = loaded(d);
        d.writeGlb(folder, "model.glb");
        Model binary;
        ASSERT_TRUE(loadGltf(folder / "model.glb", binary, error)) << error;
        ASSERT_EQ(binary.meshes.size(), 1u);
        // Exact equality is right here: both containers hold the same compressed bytes, so
        // decoding must give the same floats in the same order.
        EXPECT_EQ(binary.meshes[0]->vertices(), model.meshes.at(0)->vertices());
        EXPECT_EQ(binary.meshes[0]->indices(), model.meshes.at(0)->indices());
        ASSERT_EQ(model.meshes.size(), 1u);
        EXPECT_TRUE(mentions(model.notes, c.note));
        const auto& mesh = *model.meshes[0];
        ASSERT_EQ(mesh.indices().size(), 6u);
        // The position found below is used as an index into the uvs, so the arrays have to be
        // equally long. The number of vertices itself is left open, as is their order, since a
        // compressor may rearrange them.
        ASSERT_EQ(mesh.uv().size(), mesh.vertices().size());
        ASSERT_EQ(mesh.normals().size(), mesh.vertices().size());
        // Every corner is there (x mirrored into our axes) with its own uv (v flipped), every normal faces +Z,
        // and both triangles face the way their normals do.
        for (int corner = 0; corner < 4; ++corner) {
            const glm::vec3 want(-squarePositions[corner][0], squarePositions[corner][1], squarePositions[corner][2]);
            const auto& v = mesh.vertices();
            // Corners are looked up by position and not by index, with a small tolerance for what
            // the compression rounds off.
            const auto at = std::find_if(v.begin(), v.end(), [&](const glm::vec3& p) { return glm::length(p - want) < 1e-3f; });
            ASSERT_NE(at, v.end()) << "corner " << corner;
            const glm::vec2 uv = mesh.uv()[static_cast<std::size_t>(at - v.begin())];
            EXPECT_NEAR(uv.x, squareUvs[corner][0], 1e-3f);
            EXPECT_NEAR(uv.y, 1.0f - squareUvs[corner][1], 1e-3f);
        }
        for (const auto& n : mesh.normals()) EXPECT_GT(n.z, 0.99f);
        const auto& p = mesh.vertices();
        const auto& idx = mesh.indices();
        // Facing is checked apart from the normals: they could be right while the mirrored
        // triangles were still wound the wrong way.
        for (std::size_t i = 0; i < idx.size(); i += 3) EXPECT_GT(glm::cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]).z, 0.0f);
    }
}

TEST_F(GltfImportTest, CompressedGeometryThatCannotBeDecodedIsNamed) {
    const struct {
        const char* name;
        std::function<void(Doc&)> make;
        // The text expected for the case; the plain `error` in the loop below is the fixture's,
        // with what the loader really said.
        const char* error;
    } cases[] = {
        {"Draco bytes overwritten",
         [](Doc& d) {
             Json prim = dracoSquare(d);
             const std::uint8_t junk[64] = {7, 7, 7};
             // The new view lies properly inside the buffer and only its content is no Draco
             // stream, so it is the decoder that must refuse it and not a bounds check.
             prim["extensions"]["KHR_draco_mesh_compression"]["bufferView"] = d.view(junk, sizeof junk);
             d.node("Square", Json::array({prim}));
         },
         "mesh 'Square' primitive 0: the Draco data cannot be decoded"},
        {"Draco naming a view that does not exist",
         [](Doc& d) {
             Json prim = dracoSquare(d);
             prim["extensions"]["KHR_draco_mesh_compression"]["bufferView"] = 99;
             d.node("Square", Json::array({prim}));
         },
         "names buffer view 99, which does not exist"},
        {"meshopt bytes cut short",
         [](Doc& d) {
             // The square has to be built first: it creates the buffer views that the next line
             // then damages.
             d.node("Square", Json::array({meshoptSquare(d)}));
             d.doc["bufferViews"][0]["extensions"]["EXT_meshopt_compression"]["byteLength"] = 3;
         },
         "buffer view 0 (EXT_meshopt_compression): the compressed bytes cannot be decoded"},
        {"meshopt reaching past its buffer",
         [](Doc& d) {
             d.node("Square", Json::array({meshoptSquare(d)}));
             // About a million bytes, far more than the little square's buffer holds. The message
             // shows that the range is compared with the buffer and not handed to the decoder.
             d.doc["bufferViews"][1]["extensions"]["EXT_meshopt_compression"]["byteLength"] = 1 << 20;
         },
         "buffer view 1 (EXT_meshopt_compression): its compressed bytes lie outside buffer 0"},
        {"meshopt with a count no car needs",
         [](Doc& d) {
             d.node("Square", Json::array({meshoptSquare(d)}));
             // Over a thousand million elements. The count comes straight from the file and sizes
             // the decoded data, so it has to be held to a limit.
             d.doc["bufferViews"][0]["extensions"]["EXT_meshopt_compression"]["count"] = 1 << 30;
         },
         "are out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc d;
        c.make(d);
        Model model;
        EXPECT_FALSE(load(d, model));
        // A part of the message is enough, but it has to name the primitive or the buffer view, so
        // that someone with a large model can find the culprit.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(GltfImportTest, RequiredExtensionsAreReadOrRefusedByName) {
    const struct {
        const char* extension;
        bool accepted;
    } cases[] = {{"KHR_texture_transform", true}, {"KHR_materials_transmission", true}, {"KHR_draco_mesh_compression", true},
                 {"EXT_meshopt_compression", true}, {"KHR_texture_basisu", false}, {"KHR_materials_pbrSpecularGlossiness", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        Doc d;
        // The file only declares the extension and its triangle makes no use of it, so the answer
        // depends on the list alone.
        d.doc["extensionsUsed"] = {c.extension};
        d.doc["extensionsRequired"] = {c.extension};
        d.node("A", Json::array({d.triangle()}));
        Model model;
        EXPECT_EQ(load(d, model), c.accepted) << error;
        if (!c.accepted) {
            EXPECT_NE(error.find(std::string("requires the extension ") + c.extension), std::string::npos) << error;
        }
    }
    Doc d;
    d.doc["extensionsUsed"] = {"EXT_lights_image_based"};
    d.node("A", Json::array({d.triangle()}));
    // Listed as used but not as required, an unknown extension is no reason to refuse: the model
    // loads and a note says what was passed over.
    EXPECT_TRUE(mentions(loaded(d).notes, "extension EXT_lights_image_based is not read: ignored"));
}

// The minimal car of the fixtures, packed and placed.
class MinimalCar : public GltfImportTest {
protected:
    Json descriptor() const { return minimalCarDescriptor(); }
    Doc car() { return minimalCar(); }
    // Runs the whole way from document to opened bundle: load, buildCarBundle, build to bytes,
    // open from memory. A null from buildCarBundle is not recorded as a failure, because tests
    // that expect a refusal rely on it and then read `error`; a failure at any other step is one.
    // The bundle belongs to a set kept in `sets`, so the pointer is good until the test ends.
    Platform::AssetBundle* pack(const Doc& d, const Json& desc, std::vector<std::string>* report = nullptr) {
        Model model;
        // The comma lets one statement record the failure and return null.
        if (!load(d, model)) return ADD_FAILURE() << error, nullptr;
        Platform::BundleWriter writer("Fx");
        if (!buildCarBundle(model, desc, folder, writer, error, report)) return nullptr;
        auto bytes = writer.build(error);
        if (!bytes) return ADD_FAILURE() << error, nullptr;
        // Each pack opens in a set of its own: a set holds one bundle per name.
        auto& set = *sets.emplace_back(std::make_unique<Platform::AssetBundleSet>());
        // Shaders are looked up in the content folder's shader directory, so the tests that load
        // materials depend on that folder being found.
        set.setShaderLookup(Platform::shaderFolderLookup(Platform::ModuleConfig::findContentFolder() / "shaders"));
        auto* bundle = set.openMemory(*bytes, "fx.ab", error);
        EXPECT_TRUE(bundle) << error;
        return bundle;
    }
    // The car controller of `bundle`'s car placed in `scene`; null (with a failure) when there is none.
    Controller::CarController* placedController(Platform::AssetBundle& bundle, Platform::Scene& scene) {
        // Goes through place(), so the controller belongs to the copy in the scene and not to the
        // prefab in the bundle.
        auto* copy = place(bundle, scene);
        auto* controller = copy ? copy->getComponent<Controller::CarController>() : nullptr;
        EXPECT_TRUE(controller);
        return controller;
    }
    // The car of `bundle` placed in `scene`; null (with a failure) when it cannot be.
    Platform::SceneObject* place(Platform::AssetBundle& bundle, Platform::Scene& scene) {
        auto prefab = bundle.loadAsset<Platform::Prefab>(error);
        EXPECT_TRUE(prefab) << error;
        return prefab ? scene.instantiate(prefab->root()) : nullptr;
    }
    // As a member this outlives a Scene that is local to a test body, so the bundles stay open for
    // as long as the objects placed from them exist.
    std::vector<std::unique_ptr<Platform::AssetBundleSet>> sets;
};

TEST_F(MinimalCar, MirroredNodesDrawTheirMeshWoundTheOtherWay) {
    std::vector<std::string> report;
    auto* bundle = pack(car(), descriptor(), &report);
    ASSERT_TRUE(bundle) << error;
    EXPECT_TRUE(mentions(report, "2 mirrored nodes"));
    Platform::Scene scene;
    ASSERT_TRUE(place(*bundle, scene));
    for (const char* wheel : {"LF", "RF"}) {
        SCOPED_TRACE(wheel);
        auto* roll = scene.find(std::string("Fx/CarBody/Wheels/") + wheel + "/Roll" + wheel);
        ASSERT_TRUE(roll);
        const auto* renderer = roll->getComponent<Platform::MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->mesh());
        // In the world the triangle must still face the way its vertex normals point after the mirror.
        const auto& mesh = *renderer->mesh();
        const auto& t = renderer->transform();
        const glm::vec3 a = t->transformPoint(mesh.vertices()[mesh.indices()[0]]), b = t->transformPoint(mesh.vertices()[mesh.indices()[1]]),
                        c = t->transformPoint(mesh.vertices()[mesh.indices()[2]]);
        // Normals go through the inverse transpose, while the cross product of transformed edges
        // carries the matrix's determinant as an extra factor. Under a mirror that factor is
        // negative, so the two agree only if the mesh's triangles were wound the other way when
        // packed; a mesh left as it was would give a negative product.
        const glm::vec3 n = glm::transpose(glm::inverse(glm::mat3(t->localToWorldMatrix()))) * mesh.normals()[mesh.indices()[0]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f);
    }
}

TEST_F(MinimalCar, LampsGetTheEmissionSwitchAndTheCarAGroundShadow) {
    Json desc = descriptor();
    // The off colour is black, so the keyword cannot be explained by a lamp that is packed already
    // glowing. It has to be on beforehand, or changing the colour at run time would show nothing.
    desc["lights"] = Json::array({{{"material", "Lamp"}, {"colorOff", {0, 0, 0, 1}}, {"colorOn", {4, 4, 4, 1}}}});
    std::vector<std::string> report;
    auto* bundle = pack(car(), desc, &report);
    ASSERT_TRUE(bundle) << error;
    auto lamp = std::dynamic_pointer_cast<Platform::Material>(bundle->loadAsset("Lamp", error));
    ASSERT_TRUE(lamp) << error;
    EXPECT_EQ(lamp->shader()->name(), kStandardShader);
    EXPECT_TRUE(lamp->isKeywordEnabled("EMISSION")) << "the car switches the lamp through its emission colour";
    auto shadow = std::dynamic_pointer_cast<Platform::Material>(bundle->loadAsset("FxShadow", error));
    ASSERT_TRUE(shadow) << error;
    EXPECT_EQ(shadow->shader()->name(), "Showroom/Car/Shadow");
    Platform::Scene scene;
    ASSERT_TRUE(place(*bundle, scene));
    auto* quad = scene.find("Fx/CarBody/Shadow");
    ASSERT_TRUE(quad && quad->getComponent<Platform::MeshRenderer>());
    // The quad lies where the car's lowest point is (0.3 up here) around the wheels' footprint (x within
    // 0.8, z within 1.4).
    const auto& v = quad->getComponent<Platform::MeshRenderer>()->mesh()->vertices();
    float maxX = 0.0f, maxZ = 0.0f;
    for (const auto& p : v) {
        // Starting from 0 and taking absolute values gives the largest reach to either side of the
        // origin, which the checks after the loop compare with the wheels' footprint.
        maxX = std::max(maxX, std::abs(p.x)), maxZ = std::max(maxZ, std::abs(p.z));
        EXPECT_NEAR(p.y, 0.3f, 0.01f);
    }
    EXPECT_GT(maxX, 0.8f);
    EXPECT_GT(maxZ, 1.4f);
    EXPECT_TRUE(mentions(report, "ground shadow"));
}

TEST_F(MinimalCar, TheGroundShadowIsBakedFromWhatIsLowOverTheGround) {
    // A floor panel 10 cm up under the front half of the car only (x within 0.8, z from 0 to 1.4): its
    // shadow is dark under it and nothing under the back half.
    Doc d = car();
    // The panel is a flat rectangle at y 0 that its node lifts to 0.1, wound to face up. It is now
    // lower than anything else on the car, so the ground moves down from 0.3 to 0.1 with it.
    d.node("Floor", Json::array({{{"attributes", {{"POSITION", d.positions({-0.8f, 0, 0, 0.8f, 0, 0, 0.8f, 0, 1.4f, -0.8f, 0, 1.4f})}}},
                                  {"indices", d.indices({0, 2, 1, 0, 3, 2})}}}),
           {{"translation", {0, 0.1, 0}}});
    std::vector<std::string> report;
    auto* bundle = pack(d, descriptor(), &report);
    ASSERT_TRUE(bundle) << error;
    EXPECT_TRUE(mentions(report, "under the car, baked from its"));
    auto shadow = std::dynamic_pointer_cast<Platform::Material>(bundle->loadAsset("FxShadow", error));
    ASSERT_TRUE(shadow) << error;
    auto texture = std::dynamic_pointer_cast<Platform::Texture2D>(shadow->getTexture(Platform::PropertyId::of("_MainTex")));
    ASSERT_TRUE(texture) << "the shadow material samples the baked texture";
    Platform::Scene scene;
    ASSERT_TRUE(place(*bundle, scene));
    const auto& v = scene.find("Fx/CarBody/Shadow")->getComponent<Platform::MeshRenderer>()->mesh()->vertices();
    glm::vec3 lo(1e9f), hi(-1e9f);
    // The quad's own bounds are needed to turn a place under the car into a uv, because how far it
    // reaches past the car is up to the packer.
    for (const auto& p : v) lo = glm::min(lo, p), hi = glm::max(hi, p);
    EXPECT_NEAR(lo.y, 0.1f, 0.01f) << "on the ground: the car's lowest point";
    // The quad's uv runs along x (u) and z (v).
    const auto darkness = [&](float x, float z) { return texture->getPixelBilinear((x - lo.x) / (hi.x - lo.x), (z - lo.z) / (hi.z - lo.z)).r; };
    // The red channel is the darkness, 1 for full shadow and 0 for none. (0, 0.7) is the middle of
    // the panel and (0, -0.7) the same place under the empty back half, so a shadow baked with
    // front and back swapped fails both checks.
    EXPECT_GT(darkness(0.0f, 0.7f), 0.9f) << "under the floor panel";
    EXPECT_LT(darkness(0.0f, -0.7f), 0.05f) << "under nothing";
    // x 0.8 is exactly the panel's side, where a blurred edge is part of the way down. A hard edge
    // would give nearly 0 or nearly 1 and miss one of the two bounds.
    EXPECT_GT(darkness(0.8f, 0.7f), 0.2f) << "the soft edge at the panel's side";
    EXPECT_LT(darkness(0.8f, 0.7f), 0.9f);
    // One centimetre inside the quad's border the shadow must have faded out, or the quad's
    // outline would show on the ground.
    EXPECT_LT(darkness(hi.x - 0.01f, 0.7f), 0.05f) << "the quad reaches past the soft edge";
}

TEST_F(MinimalCar, AMeshOfLinesOnlyIsLeftOut) {
    Doc d = car();
    d.node("Wire", Json::array({{{"attributes", {{"POSITION", d.positions({0, 0, 0, 1, 0, 0})}}}, {"mode", 1}}}));
    std::vector<std::string> report;
    auto* bundle = pack(d, descriptor(), &report);
    ASSERT_TRUE(bundle) << error;
    EXPECT_TRUE(mentions(report, "mesh 'Wire' has no triangles"));
    Platform::Scene scene;
    auto* copy = place(*bundle, scene);
    ASSERT_TRUE(copy);
    auto* wire = scene.find("Fx/CarBody/Wire");
    // The node itself stays in the hierarchy, without a renderer, so its place and anything
    // beneath it are kept.
    ASSERT_TRUE(wire);
    EXPECT_FALSE(wire->getComponent<Platform::MeshRenderer>());
}

TEST_F(MinimalCar, AssetNamesMustDiffer) {
    Doc d = car();
    // This is a name the packer gives to an asset of its own. Assets are loaded from the bundle by
    // name, so two with the same one could not be told apart.
    d.doc["materials"][0]["name"] = "FxPreset";
    EXPECT_FALSE(pack(d, descriptor()));
    EXPECT_NE(error.find("the asset name 'FxPreset' is taken"), std::string::npos) << error;
}

TEST_F(MinimalCar, PackTimeChecksOfImagesAndSize) {
    {
        SCOPED_TRACE("an image the module cannot decode refuses the car, by the image's name");
        Doc d = car();
        std::ofstream(folder / "broken.png") << "not a picture";
        d.doc["images"] = Json::array({{{"uri", "broken.png"}, {"name", "Broken"}}});
        d.doc["textures"] = Json::array({{{"source", 0}}});
        d.doc["materials"][0]["pbrMetallicRoughness"] = {{"baseColorTexture", {{"index", 0}}}};
        // The loader accepts the file, since it is there; pack() would record a failure if the
        // load had refused it. The contents are found wanting only when the texture is made for
        // the bundle.
        EXPECT_FALSE(pack(d, descriptor()));
        EXPECT_EQ(error.rfind("image 'Broken' cannot be decoded", 0), 0u) << error;
    }
    {
        SCOPED_TRACE("turned half round, every wheel sits at the opposite corner: each is named");
        Json desc = descriptor();
        // Half a turn about y takes (x, z) to (-x, -z): front left becomes rear right and rear
        // right becomes front left, the two places named below. It is a warning and not a refusal,
        // so the car is still packed.
        desc["fix"] = {{"rotation", {0, 180, 0}}};
        std::vector<std::string> report;
        EXPECT_TRUE(pack(car(), desc, &report)) << error;
        EXPECT_TRUE(mentions(report, "warning: wheels/0/LF 'LF' sits rear right of the car's centre after the fix"));
        EXPECT_TRUE(mentions(report, "warning: wheels/0/RB 'RB' sits front left"));
        // Emptied before every further pack, so that a line from the one before cannot answer for
        // this one. That matters most for the check that there is no warning.
        report.clear();
        EXPECT_TRUE(pack(car(), descriptor(), &report)) << error;
        EXPECT_FALSE(mentions(report, "warning: wheels")) << "unturned, the wheels are where their corners say";
        // "forward" names the axis the model faces: -Z is the same half turn.
        desc["fix"] = {{"forward", "-Z"}};
        report.clear();
        EXPECT_TRUE(pack(car(), desc, &report)) << error;
        EXPECT_TRUE(mentions(report, "warning: wheels/0/LF 'LF' sits rear right"));
        desc["fix"] = {{"forward", "up"}};
        // A word that names no axis is refused outright, unlike a wrong but possible direction,
        // which only brings warnings.
        EXPECT_FALSE(pack(car(), desc));
        EXPECT_NE(error.find("fix/forward: expected"), std::string::npos) << error;
    }
    {
        SCOPED_TRACE("the report lists the extensions the model uses");
        Doc d = car();
        d.doc["extensionsUsed"] = {"KHR_materials_clearcoat", "KHR_lights_punctual"};
        std::vector<std::string> report;
        EXPECT_TRUE(pack(d, descriptor(), &report)) << error;
        // The list holds what the model declares, whether it is read or not; the lights extension
        // appears in it and in the note that it is ignored.
        EXPECT_TRUE(mentions(report, "extensions the model uses: KHR_materials_clearcoat KHR_lights_punctual"));
        EXPECT_TRUE(mentions(report, "extension KHR_lights_punctual is not read: ignored"));
    }
    {
        SCOPED_TRACE("a car a hundred times too large is packed with a warning");
        Json desc = descriptor();
        desc["fix"] = {{"scale", 100.0}};
        std::vector<std::string> report;
        EXPECT_TRUE(pack(car(), desc, &report)) << error;
        // 2.8 m * 100 = 280 m. The text stops at the number's whole part, so decimals after it do
        // not matter.
        EXPECT_TRUE(mentions(report, "warning: the car is 280")) << "a 2.8 m car scaled by 100";
    }
}

TEST_F(MinimalCar, BackDoorsWindowsAndTheTrunkMayBeAbsent) {
    Json desc = descriptor();
    desc["doors"].erase("LB"), desc["doors"].erase("RB");
    // The back windows have to go with their doors, as a window without its door is refused. RF
    // loses only the window, which covers a door that stands without one.
    desc["windows"].erase("LB"), desc["windows"].erase("RB"), desc["windows"].erase("RF");
    desc.erase("trunk");
    std::vector<std::string> report;
    auto* bundle = pack(car(), desc, &report);
    ASSERT_TRUE(bundle) << error;
    EXPECT_TRUE(mentions(report, "door LB: none"));
    EXPECT_TRUE(mentions(report, "door RF: no window"));
    EXPECT_TRUE(mentions(report, "no trunk"));
    Platform::Scene scene;
    auto* controller = placedController(*bundle, scene);
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->doorLF);
    EXPECT_FALSE(controller->doorLB);
    EXPECT_FALSE(controller->trunk);
    // The list keeps its four places with null for what is absent, so an index means the same door
    // on every car.
    ASSERT_EQ(controller->doorWindows.size(), 4u);
    EXPECT_TRUE(controller->doorWindows[0]);
    EXPECT_FALSE(controller->doorWindows[2]);
    // A window needs its door, and the front doors are required.
    desc["windows"]["LB"] = "WLB";
    // LB still has no door in this descriptor, so naming its window is enough to have the car
    // refused.
    EXPECT_FALSE(pack(car(), desc));
    EXPECT_NE(error.find("windows/LB: a window needs its door"), std::string::npos) << error;
    // Starts again from the full descriptor, so the missing front door is the only thing that can
    // be wrong.
    desc = descriptor();
    desc["doors"].erase("LF");
    EXPECT_FALSE(pack(car(), desc));
    EXPECT_NE(error.find("doors/LF"), std::string::npos) << error;
}

TEST_F(MinimalCar, WheelsBakedIntoTheBodyNeedNoDesign) {
    // Leaving the key out and giving an empty list mean the same, and both must take the same
    // path.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "wheels: []" : "no wheels key");
        Json desc = descriptor();
        if (empty) desc["wheels"] = Json::array();
        else desc.erase("wheels");
        std::vector<std::string> report;
        auto* bundle = pack(car(), desc, &report);
        ASSERT_TRUE(bundle) << error;
        EXPECT_TRUE(mentions(report, "no wheel designs: the wheels are part of the body"));
        Platform::Scene scene;
        auto* controller = placedController(*bundle, scene);
        ASSERT_TRUE(controller);
        EXPECT_TRUE(controller->wheels.empty());
        // The wheels stay where the body has them, drawn, and the car's wheel commands leave them be.
        auto* roll = scene.find("Fx/CarBody/Wheels/LF/RollLF");
        ASSERT_TRUE(roll && roll->getComponent<Platform::MeshRenderer>());
        const glm::quat before = roll->transform().localRotation();
        // With no designs there is nothing to roll, and type 0 in the next call already lies past
        // the end of the empty list. Both calls must do nothing: the rotation is compared exactly
        // with the copy taken before, and the wheel must not be hidden.
        controller->rollWheels(1.0f, false);
        controller->setWheelType(0, false);
        EXPECT_EQ(roll->transform().localRotation(), before);
        EXPECT_TRUE(roll->activeInHierarchy());
    }
}

TEST_F(MinimalCar, BareDescriptorFileNameIsInTheWorkingFolder) {
    car().write(folder, "model.gltf");
    std::ofstream(folder / "Car.json") << descriptor().dump();
    // A bare file name has an empty parent path, so everything depends on the working folder. That
    // folder belongs to the whole process and is put back before the checks and before TearDown
    // deletes the scratch folder, which must not be the current one by then.
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    std::vector<std::string> report;
    const bool ok = packCar("model.gltf", "Car.json", "car.ab", error, {}, &report);
    fs::current_path(before);
    EXPECT_TRUE(ok) << error;
    // The output name is relative as well and lands beside the model.
    EXPECT_TRUE(fs::exists(folder / "car.ab"));
    EXPECT_TRUE(mentions(report, "material 'Lamp' -> Showroom/Car/Standard"));
    EXPECT_FALSE(mentions(report, "extensions the model uses")) << "the minimal car uses none";
}

}  // namespace
