// A small scene through the whole rendering layer on the GLES device: a lit sphere drawn by a renderer
// list and a textured quad drawn by a command buffer, into a 320x180 camera target, read back. The
// checks are pixel statistics with stated tolerances: the background at the corners (exact to one
// 8-bit step), the sphere's lit centre against the shader's lighting computed here (within 0.05 per
// channel: the sphere's faceted normals and 8-bit rounding), its covered area against the projected
// disc (within 10%), and the texture's colours on the quad (within two 8-bit steps).

#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/PropertyId.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/Texture2D.h"
#include "tests/gpu/GpuFixture.h"
#include "tests/support/ExpectPixel.h"
#include "tests/render/RenderTestSupport.h"

namespace GpuTest {
namespace {

using namespace Platform;

// A flat colour through an 8-bit target: one rounding step of 1/255 (plus float noise).
constexpr float exactByte = 1.0f / 255.0f + 1e-4f;
const Color background{0.1f, 0.15f, 0.3f, 1.0f};
const glm::vec3 sphereCentre{-1.2f, 0.0f, 5.0f};
constexpr float sphereRadius = 1.0f;
const glm::vec3 quadCentre{1.4f, 0.0f, 5.0f};
constexpr float quadSize = 1.6f;
// Light: direction towards it, colour, ambient; the sphere's albedo and gloss.
const glm::vec3 towardsLight = glm::normalize(glm::vec3(-0.3f, 0.5f, -1.0f));
const glm::vec3 lightColor{1.0f, 0.95f, 0.9f};
const glm::vec3 ambient{0.1f, 0.1f, 0.12f};
const glm::vec3 albedo{0.8f, 0.5f, 0.3f};
constexpr float glossiness = 0.5f;
const glm::vec3 specColor{0.2f, 0.2f, 0.2f};
// The quad's texture: left column, right column.
const Color leftTexel{0.9f, 0.2f, 0.1f, 1.0f};
const Color rightTexel{0.1f, 0.3f, 0.9f, 1.0f};

// What the lit shader computes where the view ray through the sphere's centre meets the sphere.
glm::vec3 litColourFacingTheCamera() {
    const glm::vec3 v = -glm::normalize(sphereCentre);
    const glm::vec3 n = v;
    const glm::vec3 h = glm::normalize(towardsLight + v);
    const float diffuse = std::max(glm::dot(n, towardsLight), 0.0f);
    const float specular = std::pow(std::max(glm::dot(n, h), 0.0f), std::exp2(10.0f * glossiness + 1.0f));
    return albedo * (ambient + lightColor * diffuse) + specColor * lightColor * specular;
}

class GpuScene : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        if (!device) return;
        Screen::setSize(width, height);
        Graphics::setDevice(device.get());

        target = std::make_shared<RenderTexture>(RenderTextureDescriptor(width, height, Format::RGBA8, 24), "Scene Target");
        ASSERT_TRUE(target->create());
        camera = scene.createObject("Main Camera")->addComponent<Camera>();
        camera->setTargetTexture(target);
        camera->setFieldOfView(40.0f);

        auto lit = std::make_shared<Material>(TestSupport::contentShader("Lit.shader"), "Sphere Material");
        lit->setColor("_Color", Color(albedo.r, albedo.g, albedo.b, 1.0f));
        lit->setFloat("_Glossiness", glossiness);
        lit->setColor("_SpecColor", Color(specColor.r, specColor.g, specColor.b, 1.0f));
        auto sphereObject = scene.createObject("Sphere");
        sphereObject->transform().setPosition(sphereCentre);
        sphereObject->transform().setLocalScale(glm::vec3(2.0f * sphereRadius));
        auto renderer = sphereObject->addComponent<MeshRenderer>();
        renderer->setMesh(Primitives::sphere(48, 32));
        renderer->setSharedMaterial(lit);

        auto texture = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA8, false, "Two Columns");
        texture->setPixels({leftTexel, rightTexel, leftTexel, rightTexel});
        texture->setFilterMode(FilterMode::Point);
        texture->setWrapMode(WrapMode::Clamp);
        quadMaterial = std::make_shared<Material>(TestSupport::contentShader("Unlit.shader"), "Quad Material");
        quadMaterial->setTexture("_MainTex", texture);
    }

    void TearDown() override {
        GpuTest::TearDown();
    }

    // One frame: clear and lights from a command buffer, the opaque renderer list, the quad drawn by the
    // command buffer, then the target read back.
    Image renderFrame() {
        RenderContext context(*device);
        context.beginFrame(1);
        context.setupCameraProperties(*camera);

        CommandBuffer setup("Clear and lights");
        setup.clearRenderTarget(true, true, background);
        setup.setGlobalVector(PropertyId::of("_WorldSpaceLightPos0"), glm::vec4(towardsLight, 0.0f));
        setup.setGlobalVector(PropertyId::of("_LightColor0"), glm::vec4(lightColor, 1.0f));
        setup.setGlobalVector(PropertyId::of("_AmbientColor"), glm::vec4(ambient, 1.0f));
        context.executeCommandBuffer(setup);

        CullingParameters parameters;
        EXPECT_TRUE(camera->tryGetCullingParameters(parameters));
        context.drawRenderers(context.cull(parameters), DrawingSettings("ForwardBase", SortCommonOpaque),
                              FilteringSettings(RenderQueueRange::opaque()));

        CommandBuffer quad("Quad");
        quad.drawMesh(Primitives::quad(), glm::scale(glm::translate(glm::mat4(1.0f), quadCentre), glm::vec3(quadSize)), quadMaterial);
        context.executeCommandBuffer(quad);
        context.submit();

        std::vector<GfxCommand> stream;
        cmd::ReadPixels readback{at(target->ensureOnDevice(*device, stream)), std::make_shared<Image>(), "readPixels"};
        stream.emplace_back(readback);
        run(stream);
        context.endFrame(false);
        return *readback.result;
    }

    glm::ivec2 pixelOf(const glm::vec3& world) const {
        const auto p = camera->worldToScreenPoint(world);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

    Scene scene;
    Camera* camera = nullptr;
    std::shared_ptr<RenderTexture> target;
    std::shared_ptr<Material> quadMaterial;
};

glm::vec4 average(const Image& image, glm::ivec2 centre, int half) {
    glm::vec4 sum(0.0f);
    for (int y = centre.y - half; y <= centre.y + half; ++y)
        for (int x = centre.x - half; x <= centre.x + half; ++x) sum += image.pixel(x, y);
    return sum / float((2 * half + 1) * (2 * half + 1));
}

TEST_F(GpuScene, LitSphereAndTexturedQuadLandWhereExpected) {
    const auto image = renderFrame();
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    const glm::vec3 bg{background.r, background.g, background.b};

    for (const glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(width - 1, 0), glm::ivec2(0, height - 1), glm::ivec2(width - 1, height - 1)})
        TestSupport::expectPixel(image, corner.x, corner.y, bg, exactByte, "the background corner: one 8-bit rounding step");

    const auto centre = pixelOf(sphereCentre);
    const auto lit = average(image, centre, 2);
    // An average over 5x5 pixels, so not one pixel's check: 0.05 for the normals' spread over that patch.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(lit[c], litColourFacingTheCamera()[c], 0.05f) << "sphere centre, channel " << c;

    // The side away from the light gets the ambient term only.
    const auto shadowSide = pixelOf(sphereCentre - glm::normalize(glm::vec3(towardsLight.x, towardsLight.y, 0.0f)) * (0.9f * sphereRadius));
    TestSupport::expectPixel(image, shadowSide.x, shadowSide.y, albedo * ambient, 0.05f,
                             "the sphere's far side gets the ambient term only; 0.05 for the normal's tilt at 0.9 of the radius");

    // Covered pixels around the sphere against the area of its projected disc.
    const float radiusPixels = float(pixelOf(sphereCentre + glm::vec3(sphereRadius, 0, 0)).x - centre.x);
    int covered = 0;
    const int reach = static_cast<int>(radiusPixels * 1.5f);
    for (int y = centre.y - reach; y <= centre.y + reach; ++y)
        for (int x = centre.x - reach; x <= centre.x + reach; ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const auto p = image.pixel(x, y);
            if (glm::length(glm::vec3(p) - bg) > 0.02f) ++covered;
        }
    // The silhouette of a sphere seen in perspective is slightly larger than the disc of its radius.
    const float disc = std::numbers::pi_v<float> * radiusPixels * radiusPixels;
    EXPECT_NEAR(covered, disc * 1.03f, disc * 0.1f);

    const auto left = pixelOf(quadCentre + glm::vec3(-0.25f * quadSize, 0.1f, 0.0f));
    const auto right = pixelOf(quadCentre + glm::vec3(0.25f * quadSize, -0.1f, 0.0f));
    TestSupport::expectPixel(image, left.x, left.y, glm::vec3(leftTexel.r, leftTexel.g, leftTexel.b), 2 * exactByte,
                             "the quad's left texel: rounded on upload and again in the target");
    TestSupport::expectPixel(image, right.x, right.y, glm::vec3(rightTexel.r, rightTexel.g, rightTexel.b), 2 * exactByte,
                             "the quad's right texel: rounded on upload and again in the target");
    const auto beyondQuad = pixelOf(quadCentre + glm::vec3(0.0f, 0.6f * quadSize, 0.0f));
    TestSupport::expectPixel(image, beyondQuad.x, beyondQuad.y, bg, exactByte, "above the quad: the background, one rounding step");
}

TEST_F(GpuScene, MultisampledCameraTargetSmoothsOnlyTheSilhouettes) {
    const auto single = renderFrame();
    auto desc = target->descriptor();
    desc.msaaSamples = 4;
    target->release();
    target->setDescriptor(desc);
    ASSERT_TRUE(target->create());
    const auto multi = renderFrame();
    EXPECT_EQ(device->stats().resolves, 1u);

    // Shading runs once per pixel either way, so only pixels next to an edge of the single-sample
    // picture change (an edge: background on one side, sphere or quad on the other), and most of those do.
    const glm::vec3 bg{background.r, background.g, background.b};
    const auto isBackground = [&](int x, int y) { return glm::length(glm::vec3(single.pixel(x, y)) - bg) < 2.0f / 255.0f; };
    int edges = 0, changedEdges = 0, changedElsewhere = 0;
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) {
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) edge = edge || isBackground(x + dx, y + dy) != isBackground(x, y);
            const bool changed = glm::length(multi.pixel(x, y) - single.pixel(x, y)) > 1.5f / 255.0f;
            edges += edge;
            if (changed) edge ? ++changedEdges : ++changedElsewhere;
        }
    EXPECT_EQ(changedElsewhere, 0);
    EXPECT_GT(changedEdges, edges / 4) << edges << " pixels next to an edge";
}

}  // namespace
}  // namespace GpuTest
