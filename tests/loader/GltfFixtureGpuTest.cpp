// glTF 2.0 fixtures of one feature each, like a conformance suite: written by the test, packed by
// pack-car into a car bundle, opened by the bundle set with the shipped shaders and drawn with the
// materials pack-car made of them on the GLES device (llvmpipe, 320x180). Each frame is checked by what
// its feature must show: glass shows what lies behind it, a metal sphere the sky's colour, a transformed
// texture lands where the transform puts it, a mirrored sphere is lit on its outside, and so on.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <unistd.h>

#include <glm/gtc/quaternion.hpp>
#include <stb_image_write.h>
#include <webp/encode.h>

#include "apps/bundle-tool/GltfModel.h"
#include "apps/bundle-tool/PackCar.h"
#include "apps/bundle-tool/ToolRegistration.h"
#include "platform/assets/AssetBundleSet.h"
#include "platform/core/ModuleConfig.h"
#include "platform/core/PropertyId.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Shader.h"
#include "platform/serialize/Prefab.h"
#include "showroom/xrp/SH9.h"
#include "tests/gpu/GpuFixture.h"
#include "tests/loader/GltfFixtures.h"

namespace {

using namespace GltfFixtures;
using Platform::Color;
using Platform::Gfx::Image;

int id(const char* name) { return Platform::PropertyId::of(name); }

const Color kClear(0.05f, 0.05f, 0.05f, 1.0f);
const Color kSky(0.1f, 0.3f, 0.9f, 1.0f);

// A rough dielectric of one colour.
Json matte(const std::string& name, std::vector<double> rgba) {
    // metallicFactor has to be written out: glTF takes 1 when it is missing, and a metal has no
    // diffuse colour for the colour checks to read. The four numbers are linear, as glTF defines
    // baseColorFactor.
    return {{"name", name}, {"pbrMetallicRoughness", {{"baseColorFactor", rgba}, {"metallicFactor", 0.0}, {"roughnessFactor", 1.0}}}};
}

// The unit square facing +Z (glTF), indexed, with normals and uvs; `uv` replaces the uvs when given.
Json square(Doc& d, int material = -1) {
    std::vector<float> p, n, uv;
    for (int i = 0; i < 4; ++i) {
        p.insert(p.end(), squarePositions[i], squarePositions[i] + 3);
        n.insert(n.end(), {0.0f, 0.0f, 1.0f});
        uv.insert(uv.end(), squareUvs[i], squareUvs[i] + 2);
    }
    // The indices run counterclockwise as seen from +Z, which glTF takes as the front. v is 1 at
    // the bottom corners because glTF counts it down from the top of the image, so pictures stand
    // upright.
    Json prim = {{"attributes", {{"POSITION", d.positions(p)}, {"NORMAL", d.accessor(n, "VEC3", 5126)}, {"TEXCOORD_0", d.accessor(uv, "VEC2", 5126)}}},
                 {"indices", d.indices({0, 1, 2, 0, 2, 3})}};
    // A negative material leaves the key out instead of writing -1. The primitive then falls back
    // to glTF's default material, which the no-material case depends on.
    if (material >= 0) prim["material"] = material;
    return prim;
}

// A sphere of radius 0.5 about the origin (glTF axes), front faces outwards.
Json sphere(Doc& d, int material) {
    const auto mesh = Platform::Primitives::sphere(32, 16);
    std::vector<float> p, n;
    for (std::size_t i = 0; i < mesh->vertices().size(); ++i) {
        // Our axes mirror glTF's x; mirroring turns the winding, so each triangle is written the other way.
        const glm::vec3 v = mesh->vertices()[i], w = mesh->normals()[i];
        p.insert(p.end(), {-v.x, v.y, v.z});
        n.insert(n.end(), {-w.x, w.y, w.z});
    }
    std::vector<std::uint16_t> idx;
    const auto& tris = mesh->indices();
    // Corners 0, 1, 2 become 0, 2, 1. The cast to 16 bits needs fewer than 65536 vertices, which a
    // 32 by 16 sphere stays far below; a much finer one would wrap its indices without an error.
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        idx.insert(idx.end(), {static_cast<std::uint16_t>(tris[i]), static_cast<std::uint16_t>(tris[i + 2]), static_cast<std::uint16_t>(tris[i + 1])});
    return {{"attributes", {{"POSITION", d.positions(p)}, {"NORMAL", d.accessor(n, "VEC3", 5126)}}}, {"indices", d.indices(idx)}, {"material", material}};
}

// The probe: the fixture's object, high above the car, where the camera looks.
constexpr float kProbeHeight = 10.0f;
// Shifting by -0.5 centres the unit square on x = 0, and its heights run from 10 to 11 with the
// middle at the camera's 10.5. Keys in `extra` win over the default place, and merge_patch
// replaces arrays whole, so a caller who moves only z must still give all three numbers.
void probe(Doc& d, const Json& prim, Json extra = Json::object(), const char* name = "Probe") {
    Json place = {{"translation", {-0.5, kProbeHeight, 0.0}}};
    place.merge_patch(extra);
    d.node(name, Json::array({prim}), place);
}
void probeSphere(Doc& d, int material, Json extra = Json::object()) {
    Json place = {{"translation", {0.0, kProbeHeight + 0.5, 0.0}}};
    place.merge_patch(extra);
    d.node("Probe", Json::array({sphere(d, material)}), place);
}

class GltfFixtureGpu : public GpuTest::GpuTest {
protected:
    void SetUp() override {
        GpuTest::GpuTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a base SetUp that failed
        // still returns to this point. The rest uses its device and has to be skipped.
        if (HasFatalFailure()) return;
        BundleTool::registerToolTypes();
        fs::create_directories(folder);
        Platform::Screen::setSize(width, height);
        Platform::Graphics::setDevice(device.get());
        // Looking along -Z at the probe from 2.6 m: glTF's +X is to the right, its +Y up.
        auto* object = scene.createObject("Camera");
        camera = object->addComponent<Platform::Camera>();
        camera->setFieldOfView(40.0f);
        // At 2.6 m with a 40 degree field of view the 180 rows span 2 * 2.6 * tan(20) = 1.89 m,
        // about 95 pixels per metre. The pixel areas used by `mean` and `drawn` are built on this,
        // so distance, angle and frame size can't change without them.
        object->transform().setPosition({0.0f, kProbeHeight + 0.5f, 2.6f});
        object->transform().setRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
        // A blue sky all round, a white light from above the camera, a grey ambient.
        environment = std::make_shared<Platform::Cubemap>(16, Platform::TextureFormat::RGBA8, true, "sky");
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) environment->setPixel(static_cast<Platform::CubemapFace>(face), x, y, kSky);
        environment->apply();
        Platform::Shader::setGlobalTexture(id("_ReflMapDefault"), environment);
        Platform::Shader::setGlobalTexture(id("_ReflMapGlass"), environment);
        Platform::Shader::setGlobalVector(id("_WorldSpaceLightPos0"), glm::vec4(glm::normalize(glm::vec3(0.3f, 0.8f, 1.0f)), 0.0f));
        Platform::Shader::setGlobalColor(id("_LightColor0"), Color(1.0f, 1.0f, 1.0f, 1.0f));
        XRP::SH9 sh;
        // The weight 4 pi is the solid angle of the whole sphere, so this one sample counts as
        // light from everywhere. The eight direction-dependent coefficients are then zeroed, which
        // leaves the constant one: an ambient that is equal on all sides.
        sh.addSample({0, 1, 0}, glm::vec3(0.2f), 4.0f * 3.14159265f);
        for (int i = 1; i < 9; ++i) sh.coefficients[i] = glm::vec3(0.0f);
        // Packed vectors and names are paired by place, and the names skip from SH6 to SH9, so
        // place 7 is SH9. `pack` may return at most ten vectors, or the loop below would run past
        // the table.
        static const char* names[] = {"SH0", "SH1", "SH2", "SH3", "SH4", "SH5", "SH6", "SH9", "SH10", "SH11"};
        const auto packed = sh.pack(XRP::SHType::SH9_V);
        for (std::size_t i = 0; i < packed.size(); ++i) Platform::Shader::setGlobalVector(id(names[i]), packed[i]);
    }
    void TearDown() override {
        // The bundle sets go before the base class takes its own things down. GoogleTest calls
        // TearDown even after a fatal failure in SetUp, and remove_all on a folder that was never
        // made just returns 0.
        sets.clear();
        fs::remove_all(folder);
        GpuTest::GpuTest::TearDown();
    }

    // The fixture on the minimal car, packed, opened and drawn: opaque parts first, then transparent ones.
    // The pack report goes to `report`.
    Image render(Doc d, const std::string& name) {
        d.write(folder, "model.gltf");
        BundleTool::Model model;
        std::string error;
        // Emptied per call, so a check on the report can't be met by a line from an earlier case.
        report.clear();
        EXPECT_TRUE(BundleTool::loadGltf(folder / "model.gltf", model, error)) << error;
        Platform::BundleWriter writer("Fx");
        EXPECT_TRUE(BundleTool::buildCarBundle(model, minimalCarDescriptor(), folder, writer, error, &report)) << error;
        auto bytes = writer.build(error);
        // ASSERT macros can't stand in a function that returns an Image. The comma operator does a
        // similar job: it records the failure, then yields an empty Image, which the test meets
        // with its width check.
        if (!bytes) return ADD_FAILURE() << error, Image();
        // The set is kept until TearDown rather than dropped with this call. Held by unique_ptr it
        // stays at one address, so sets from earlier calls don't move when the vector grows.
        auto& set = *sets.emplace_back(std::make_unique<Platform::AssetBundleSet>());
        set.setShaderLookup(Platform::shaderFolderLookup(Platform::ModuleConfig::findContentFolder() / "shaders"));
        auto* bundle = set.openMemory(*bytes, "fx.ab", error);
        if (!bundle) return ADD_FAILURE() << error, Image();
        auto prefab = bundle->loadAsset<Platform::Prefab>(error);
        if (!prefab) return ADD_FAILURE() << error, Image();
        auto* car = scene.instantiate(prefab->root());
        Platform::CommandBuffer cmd("gltf fixture");
        cmd.setRenderTarget(Platform::RenderTargetIdentifier::cameraTarget());
        cmd.clearRenderTarget(true, true, kClear);
        cmd.setViewProjectionMatrices(camera->worldToCameraMatrix(), camera->projectionMatrix());
        const auto renderers = car->getComponentsInChildren<Platform::MeshRenderer>();
        // Two passes over the same renderers, so that blended surfaces find the opaque colours
        // behind them already in place. Nothing is sorted within a pass: two overlapping
        // transparent parts would be drawn in the order getComponentsInChildren lists them.
        for (bool transparent : {false, true})
            for (auto* r : renderers) {
                if (!r->mesh()) continue;
                for (int s = 0; s < r->mesh()->subMeshCount() && s < static_cast<int>(r->sharedMaterials().size()); ++s) {
                    const auto& m = r->sharedMaterials()[static_cast<std::size_t>(s)];
                    // Comparing with the pass flag gives each submesh exactly one pass: a queue of
                    // 3000 matches only true, one of 2000 only false. Empty material slots are
                    // skipped.
                    if (m && (m->renderQueue() >= 2500) == transparent) cmd.drawRenderer(*r, m, s);
                }
            }
        Platform::Graphics::executeCommandBuffer(cmd);
        Image image = read(screen());
        if (const char* keep = std::getenv("SHOWROOM_FIXTURE_FRAMES")) image.savePng(fs::path(keep) / (name + ".png"), error);
        scene.destroy(car);
        return image;
    }

public:
    // Writes an RGBA image of `w` x `h` as PNG (or lossless WebP) beside the model.
    void writeImage(const std::string& file, int w, int h, const std::vector<std::uint8_t>& rgba) {
        // This and `halves` are public because the cases call them through a GltfFixtureGpu
        // reference, and C++ lets a derived test reach protected members only through its own
        // type. The length test keeps the start passed to substr from wrapping below zero on short
        // names.
        if (file.size() > 5 && file.substr(file.size() - 5) == ".webp") {
            std::uint8_t* out = nullptr;
            // Lossless, so the opaque test colours come back exactly as given. The row stride is w
            // * 4 bytes, so `rgba` must hold w * h * 4. The encoder allocates the output itself,
            // and that memory goes back through WebPFree.
            const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out);
            std::ofstream(folder / file, std::ios::binary).write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(size));
            WebPFree(out);
        } else {
            ASSERT_TRUE(stbi_write_png((folder / file).string().c_str(), w, h, 4, rgba.data(), w * 4));
        }
    }
    // An 8 x 1 image: its left four texels `left`, its right four `right`.
    void halves(const std::string& file, std::array<std::uint8_t, 4> left, std::array<std::uint8_t, 4> right) {
        std::vector<std::uint8_t> rgba;
        // Each conditional names the array itself, not a copy, so begin and end belong to the same
        // array.
        for (int i = 0; i < 8; ++i) rgba.insert(rgba.end(), (i < 4 ? left : right).begin(), (i < 4 ? left : right).end());
        writeImage(file, 8, 1, rgba);
    }

protected:
    const fs::path folder = fs::temp_directory_path() / ("gltf-fixture-gpu-" + std::to_string(::getpid()));
    Platform::Scene scene;
    Platform::Camera* camera = nullptr;
    std::shared_ptr<Platform::Cubemap> environment;
    std::vector<std::unique_ptr<Platform::AssetBundleSet>> sets;
    std::vector<std::string> report;
};

// Where the probe square lies on the screen: 96 pixels wide and high about the centre (bottom-left origin).
struct Area {
    float u0, v0, u1, v1;
};
glm::vec4 mean(const Image& image, Area a) {
    glm::vec4 sum(0.0f);
    int count = 0;
    // In a 320 x 180 frame the square's lower left corner lies at 160 - 48 = 112 across and 90 -
    // 48 = 42 up. The far edge is left out by the loops: 0.15 to 0.85 across becomes columns 126
    // to 192.
    const auto px = [](float u) { return 112 + static_cast<int>(u * 96.0f); };
    const auto py = [](float v) { return 42 + static_cast<int>(v * 96.0f); };
    for (int y = py(a.v0); y < py(a.v1); ++y)
        for (int x = px(a.u0); x < px(a.u1); ++x, ++count) sum += image.pixel(x, y);
    return count ? sum / float(count) : glm::vec4(-1.0f);
}
// Fraction of the area's pixels that differ from the clear colour.
float drawn(const Image& image, Area a) {
    int in = 0, count = 0;
    for (int y = 42 + static_cast<int>(a.v0 * 96); y < 42 + static_cast<int>(a.v1 * 96); ++y)
        for (int x = 112 + static_cast<int>(a.u0 * 96); x < 112 + static_cast<int>(a.u1 * 96); ++x, ++count) {
            // The three differences are summed before the comparison, and its result, 0 or 1, is
            // added to the count. 0.03 leaves room for rounding: 0.05 stored in 8 bits comes back
            // as 13 / 255 = 0.051, which adds up to about 0.003 over the channels.
            const glm::vec4 p = image.pixel(x, y);
            in += std::abs(p.r - kClear.r) + std::abs(p.g - kClear.g) + std::abs(p.b - kClear.b) > 0.03f;
        }
    return count ? float(in) / float(count) : 0.0f;
}
float luminance(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The margins keep edge pixels out. This area has 67 x 67 = 4489 pixels, so asking for more than
// 0.99 drawn allows at most 44 bare ones.
constexpr Area kInner{0.15f, 0.15f, 0.85f, 0.85f};
// Ends at column 149, and kRight begins at column 169, so both stay about ten pixels away from the
// seam at 160, where filtering may mix the two halves of a texture.
constexpr Area kLeft{0.1f, 0.2f, 0.4f, 0.8f};
constexpr Area kRight{0.6f, 0.2f, 0.9f, 0.8f};

bool mentions(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// A ratio, so the check depends on hue more than on brightness. The argument is evaluated once per
// channel, so a call to `mean` written here runs three times and must have no side effects.
#define EXPECT_REDDISH(c) EXPECT_GT((c).r, 2.0f * std::max((c).g, (c).b)) << "r " << (c).r << " g " << (c).g << " b " << (c).b
#define EXPECT_GREENISH(c) EXPECT_GT((c).g, 2.0f * std::max((c).r, (c).b)) << "r " << (c).r << " g " << (c).g << " b " << (c).b

// The primitive as the probe, in a red matte material; and the check that the square is drawn red.
void redProbe(Doc& d, Json prim) {
    prim["material"] = d.material(matte("Red", {0.8, 0.05, 0.05, 1}));
    probe(d, prim);
}
// The two checks catch different failures: a lost triangle leaves about half the area bare, while
// a whole square in the wrong material still covers it.
void redSquareDrawn(const Image& f, const std::vector<std::string>&) {
    EXPECT_GT(drawn(f, kInner), 0.99f);
    EXPECT_REDDISH(mean(f, kInner));
}

TEST_F(GltfFixtureGpu, EachFeatureShowsWhatItMeans) {
    const struct {
        // Also names the saved frame: the part before the colon, or the whole name when there is
        // none, as with draco.
        const char* name;
        std::function<void(GltfFixtureGpu&, Doc&)> build;
        std::function<void(const Image&, const std::vector<std::string>& report)> check;
    } cases[] = {
        {"draco", [](GltfFixtureGpu&, Doc& d) { redProbe(d, dracoSquare(d)); }, redSquareDrawn},
        {"meshopt", [](GltfFixtureGpu&, Doc& d) { redProbe(d, meshoptSquare(d)); }, redSquareDrawn},
        {"blend: the glass shows the green square behind it",
         [](GltfFixtureGpu&, Doc& d) {
             // At z = -0.6 the square is 3.2 m from the camera and looks 2.6 / 3.2 = 0.81 times as
             // large, so it covers about 0.09 to 0.91 of the probe's area. The middle that is
             // checked lies well inside.
             probe(d, square(d, d.material(matte("Green", {0.05, 0.8, 0.05, 1}))), {{"translation", {-0.5, kProbeHeight, -0.6}}}, "Behind");
             Json glass = matte("Glass", {1, 1, 1, 0.2});
             // Without this glTF's default, OPAQUE, would ignore the alpha of 0.2 and the white
             // square would hide the green one.
             glass["alphaMode"] = "BLEND";
             probe(d, square(d, d.material(glass)));
         },
         [](const Image& f, const auto&) {
             const glm::vec4 c = mean(f, {0.35f, 0.35f, 0.65f, 0.65f});
             // The factor is 1.5 and not the 2 of EXPECT_GREENISH, because the white glass adds to
             // all three channels and pales the green.
             EXPECT_GT(c.g, 1.5f * std::max(c.r, c.b)) << "r " << c.r << " g " << c.g << " b " << c.b;
         }},
        {"mask: the transparent half is cut away",
         [](GltfFixtureGpu& t, Doc& d) {
             // Alpha 0 and 255 lie on either side of 0.5, glTF's default cutoff, so no alphaCutoff
             // is written. Both halves are white, so alpha alone tells them apart.
             t.halves("mask.png", {255, 255, 255, 0}, {255, 255, 255, 255});
             d.doc["images"] = Json::array({{{"uri", "mask.png"}}});
             d.doc["textures"] = Json::array({{{"source", 0}}});
             Json m = matte("Cut", {1, 1, 1, 1});
             m["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
             m["alphaMode"] = "MASK";
             probe(d, square(d, d.material(m)));
         },
         [](const Image& f, const auto&) {
             EXPECT_LT(drawn(f, kLeft), 0.01f);
             EXPECT_GT(drawn(f, kRight), 0.99f);
             EXPECT_GT(luminance(mean(f, kRight)), 0.3f);
         }},
        {"metallic: a polished metal sphere shows the blue sky",
         [](GltfFixtureGpu&, Doc& d) {
             probeSphere(d, d.material({{"name", "Chrome"}, {"pbrMetallicRoughness", {{"metallicFactor", 1.0}, {"roughnessFactor", 0.1}}}}));
         },
         [](const Image& f, const auto&) {
             const glm::vec4 c = mean(f, {0.35f, 0.35f, 0.65f, 0.65f});
             EXPECT_GT(c.b, 2.0f * c.r) << "r " << c.r << " g " << c.g << " b " << c.b;
             EXPECT_GT(c.b, 0.3f);
         }},
        {"texture transform: moved by half its width, the halves swap",
         [](GltfFixtureGpu& t, Doc& d) {
             t.halves("halves.png", {230, 20, 20, 255}, {20, 230, 20, 255});
             d.doc["images"] = Json::array({{{"uri", "halves.png"}}});
             // 9728 is NEAREST, which keeps each texel's colour pure. No wrap mode is given, so
             // glTF's default, repeat, applies, and the shifted uvs need it.
             d.doc["samplers"] = Json::array({{{"magFilter", 9728}, {"minFilter", 9728}}});
             d.doc["textures"] = Json::array({{{"source", 0}, {"sampler", 0}}});
             d.doc["extensionsUsed"] = {"KHR_texture_transform"};
             Json m = matte("Moved", {1, 1, 1, 1});
             // After the shift u runs from 0.5 to 1.5: the left half of the square reads 0.5 to 1,
             // which is green, and the right half wraps round to 0 to 0.5, which is red. Without
             // the transform the colours would be the other way round.
             m["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}, {"extensions", {{"KHR_texture_transform", {{"offset", {0.5, 0.0}}}}}}};
             probe(d, square(d, d.material(m)));
         },
         [](const Image& f, const auto&) {
             EXPECT_GREENISH(mean(f, kLeft));
             EXPECT_REDDISH(mean(f, kRight));
         }},
        {"texCoord 1: the texture reads the second uv set",
         [](GltfFixtureGpu& t, Doc& d) {
             t.halves("halves.png", {230, 20, 20, 255}, {20, 230, 20, 255});
             d.doc["images"] = Json::array({{{"uri", "halves.png"}}});
             d.doc["textures"] = Json::array({{{"source", 0}}});
             Json m = matte("Second", {1, 1, 1, 1});
             m["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}, {"texCoord", 1}};
             Json prim = square(d, d.material(m));
             // Each set points at one colour: u = 0.1 lies in the red half, u = 0.9 in the green
             // one. A reader that ignored texCoord would draw a red square.
             prim["attributes"]["TEXCOORD_0"] = d.accessor(std::vector<float>(8, 0.1f), "VEC2", 5126);
             prim["attributes"]["TEXCOORD_1"] = d.accessor(std::vector<float>{0.9f, 0.5f, 0.9f, 0.5f, 0.9f, 0.5f, 0.9f, 0.5f}, "VEC2", 5126);
             probe(d, prim);
         },
         [](const Image& f, const auto&) { EXPECT_GREENISH(mean(f, kInner)); }},
        {"quantised: integer positions, 8-bit normals and 16-bit uvs",
         [](GltfFixtureGpu& t, Doc& d) {
             t.halves("halves.png", {230, 20, 20, 255}, {20, 230, 20, 255});
             d.doc["images"] = Json::array({{{"uri", "halves.png"}}});
             d.doc["textures"] = Json::array({{{"source", 0}}});
             d.doc["extensionsUsed"] = {"KHR_mesh_quantization"};
             d.doc["extensionsRequired"] = {"KHR_mesh_quantization"};
             Json m = matte("Quantised", {1, 1, 1, 1});
             m["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
             // Each position takes four 16-bit values, the fourth as padding, since glTF wants
             // vertex elements aligned to 4 bytes. They are not normalised, so 0 and 1 are used as
             // plain coordinates.
             const int p = d.accessor(std::vector<std::uint16_t>{0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0}, "VEC3", 5123);
             // The padding has to be declared by hand: three shorts are 6 bytes, but the step is
             // 8. `accessor` worked out 16 / 3 = 5 elements, so the count is set to 4 as well. The
             // normals below need the same two corrections.
             d.doc["bufferViews"][d.doc["accessors"][p]["bufferView"].get<int>()]["byteStride"] = 8;
             d.doc["accessors"][p]["count"] = 4;
             const int n = d.accessor(std::vector<std::int8_t>{0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0}, "VEC3", 5120, true);
             d.doc["bufferViews"][d.doc["accessors"][n]["bufferView"].get<int>()]["byteStride"] = 4;
             d.doc["accessors"][n]["count"] = 4;
             const int uv = d.accessor(std::vector<std::uint16_t>{0, 65535, 65535, 65535, 65535, 0, 0, 0}, "VEC2", 5123, true);
             probe(d, {{"attributes", {{"POSITION", p}, {"NORMAL", n}, {"TEXCOORD_0", uv}}}, {"indices", d.indices({0, 1, 2, 0, 2, 3})},
                       {"material", d.material(m)}});
         },
         [](const Image& f, const auto&) {
             EXPECT_GT(drawn(f, kInner), 0.99f);
             EXPECT_REDDISH(mean(f, kLeft));
             EXPECT_GREENISH(mean(f, kRight));
         }},
        {"WebP: the base colour from a WebP image",
         [](GltfFixtureGpu& t, Doc& d) {
             t.halves("skin.webp", {20, 230, 20, 255}, {20, 230, 20, 255});
             d.doc["extensionsUsed"] = {"EXT_texture_webp"};
             d.doc["extensionsRequired"] = {"EXT_texture_webp"};
             d.doc["images"] = Json::array({{{"uri", "skin.webp"}}});
             // The texture has no plain `source` beside the extension, so a reader that doesn't
             // know EXT_texture_webp finds no image for it. That is why the extension is also
             // listed as required.
             d.doc["textures"] = Json::array({{{"extensions", {{"EXT_texture_webp", {{"source", 0}}}}}}});
             Json m = matte("Webp", {1, 1, 1, 1});
             m["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
             probe(d, square(d, d.material(m)));
         },
         [](const Image& f, const auto&) { EXPECT_GREENISH(mean(f, kInner)); }},
        {"no material: glTF's default, drawn and lit", [](GltfFixtureGpu&, Doc& d) { probe(d, square(d)); },
         [](const Image& f, const auto& report) {
             EXPECT_GT(drawn(f, kInner), 0.99f);
             // The bar is low because glTF's default material is fully metallic and fully rough,
             // so it has no diffuse part. 0.08 still lies above the clear colour's 0.05.
             EXPECT_GT(luminance(mean(f, kInner)), 0.08f);
             EXPECT_TRUE(mentions(report, "material 'DefaultMaterial'"));
         }},
        {"no normals: generated ones light the front",
         [](GltfFixtureGpu&, Doc& d) {
             Json prim = square(d, d.material(matte("White", {0.9, 0.9, 0.9, 1})));
             prim["attributes"].erase("NORMAL");
             probe(d, prim);
         },
         [](const Image& f, const auto&) { EXPECT_GT(luminance(mean(f, kInner)), 0.4f); }},
        {"negative scale: a mirrored sphere is lit on its outside",
         [](GltfFixtureGpu&, Doc& d) { probeSphere(d, d.material(matte("White", {0.9, 0.9, 0.9, 1})), {{"scale", {-1, 1, 1}}}); },
         [](const Image& f, const auto&) {
             // Lit from above the camera: its top brighter than its bottom, as on the unmirrored sphere.
             EXPECT_GT(luminance(mean(f, {0.4f, 0.6f, 0.6f, 0.75f})), luminance(mean(f, {0.4f, 0.25f, 0.6f, 0.4f})) + 0.1f);
             EXPECT_GT(luminance(mean(f, {0.4f, 0.4f, 0.6f, 0.6f})), 0.4f);
         }},
        {"strips: a triangle strip covers the square",
         [](GltfFixtureGpu&, Doc& d) { redProbe(d, {{"attributes", {{"POSITION", d.positions({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0})}}}, {"mode", 5}}); },
         redSquareDrawn},
        {"NaN in an unused attribute: left out, the rest drawn",
         [](GltfFixtureGpu&, Doc& d) {
             Json prim = square(d, d.material(matte("Red", {0.8, 0.05, 0.05, 1})));
             const float nan = std::numeric_limits<float>::quiet_NaN();
             // The NaN goes into the buffer as raw bytes, so the JSON stays valid. The red
             // material has no texture, so leaving this set out changes nothing on the screen.
             prim["attributes"]["TEXCOORD_1"] = d.accessor(std::vector<float>{0, 0, nan, 0, 0, 1, 1, 1}, "VEC2", 5126);
             probe(d, prim);
         },
         [](const Image& f, const auto& report) {
             EXPECT_GT(drawn(f, kInner), 0.99f);
             EXPECT_REDDISH(mean(f, kInner));
             EXPECT_TRUE(mentions(report, "TEXCOORD_1 holds values that are not finite"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc d = minimalCar();
        c.build(*this, d);
        // Comes after `build`, because the images a case writes must be in the folder before the
        // model is loaded.
        const Image frame = render(d, std::string(c.name).substr(0, std::string(c.name).find(':')));
        // A frame that could not be rendered ends the whole test, later cases included, while a
        // failed EXPECT inside `check` lets the next case run.
        ASSERT_EQ(frame.width, width);
        c.check(frame, report);
    }
}

}  // namespace
