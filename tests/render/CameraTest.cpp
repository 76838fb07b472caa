// Camera: projection and view conventions, pixel size, lens shift, screen points and rays, the main
// camera, the device conversion and culling parameters.

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "RuntimeTest.h"

namespace Platform {
namespace {

// The tolerance is absolute: a thousandth of a unit for world positions and a thousandth of a
// pixel for screen points. Checks that accumulate more rounding pass 0.01 instead.
constexpr float eps = 1e-3f;

void expectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = eps) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public TestSupport::RuntimeTest {
protected:
    // The expected numbers below depend on this size: 1000x500 gives aspect 2 and a screen centre
    // of (500, 250). The object's name matters too, because Camera::main() is tested against it.
    void SetUp() override {
        Screen::setSize(1000, 500);
        camera = scene.createObject("Main Camera")->addComponent<Camera>();
    }
    Scene scene;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, PixelSizeAndAspectFollowTheScreenOrTheTarget) {
    EXPECT_EQ(camera->pixelWidth(), 1000);
    EXPECT_EQ(camera->pixelHeight(), 500);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    camera->setTargetTexture(std::make_shared<RenderTexture>(64, 256));
    EXPECT_EQ(camera->pixelWidth(), 64);
    EXPECT_FLOAT_EQ(camera->aspect(), 0.25f);
    // An explicit aspect wins over the target's 64 / 256 = 0.25 until resetAspect() makes it
    // follow the size again.
    camera->setAspect(1.5f);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.5f);
    camera->resetAspect();
    EXPECT_FLOAT_EQ(camera->aspect(), 0.25f);
}

TEST_F(CameraTest, AForwardPointProjectsToTheCentreAtItsDistance) {
    camera->transform()->setPosition({1, 2, 3});
    // The z of a screen point is the distance along the view direction in world units, here 13 - 3
    // = 10, and not a 0..1 depth value.
    const glm::vec3 screen = camera->worldToScreenPoint({1, 2, 13});
    expectNear(screen, {500, 250, 10});
    // +X is right and +Y is up on the screen.
    EXPECT_GT(camera->worldToScreenPoint({2, 2, 13}).x, 500.0f);
    EXPECT_GT(camera->worldToScreenPoint({1, 3, 13}).y, 250.0f);
    // Behind the camera: negative distance.
    EXPECT_LT(camera->worldToScreenPoint({1, 2, -5}).z, 0.0f);
}

TEST_F(CameraTest, ViewMatrixLooksDownMinusZInCameraSpace) {
    camera->transform()->setPosition({0, 0, -10});
    camera->transform()->setEulerAngles({0, 90, 0});  // looking along +X
    // The transform looks along its +Z, but camera space looks down -Z. A yaw of 90° turns forward
    // to +X, so a point 5 units ahead of the camera comes out at z = -5 with x = 0.
    const glm::vec4 v = camera->worldToCameraMatrix() * glm::vec4(5, 0, -10, 1);
    EXPECT_NEAR(v.z, -5.0f, eps);
    EXPECT_NEAR(v.x, 0.0f, eps);
    // The GL projection maps the near and far planes to -1 and 1.
    const glm::mat4 p = camera->projectionMatrix();
    // Both points are already in camera space, hence the negated distances. The division by w is
    // needed because a perspective projection yields homogeneous clip coordinates.
    const glm::vec4 nearClip = p * glm::vec4(0, 0, -camera->nearClipPlane(), 1);
    const glm::vec4 farClip = p * glm::vec4(0, 0, -camera->farClipPlane(), 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, eps);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, eps);
}

TEST_F(CameraTest, FieldOfViewIsVertical) {
    camera->setFieldOfView(90.0f);
    // At distance 10 the top edge of a 90° view is 10 units up, the right edge 20 units across (aspect 2).
    expectNear(camera->worldToScreenPoint({0, 10, 10}), {500, 500, 10});
    expectNear(camera->worldToScreenPoint({20, 0, 10}), {1000, 250, 10});
}

// Size 2 makes the view 4 units high and, at aspect 2, 8 units wide, so (-4, -2) is the bottom
// left corner. The two depths, 50 and 7, show that distance does not change x and y.
TEST_F(CameraTest, OrthographicSizeIsHalfTheHeight) {
    camera->setOrthographic(true);
    camera->setOrthographicSize(2.0f);
    expectNear(camera->worldToScreenPoint({0, 2, 50}), {500, 500, 50});
    expectNear(camera->worldToScreenPoint({-4, -2, 7}), {0, 0, 7});
}

TEST_F(CameraTest, LensShiftMovesThePictureInUnitsOfTheView) {
    struct Case {
        bool ortho;
        glm::vec2 shift;
        glm::vec2 expected;
    };
    // The picture moves against the shift, by that fraction of the full view: x = 500 - 0.5 * 1000
    // = 0, and y = 250 + 0.25 * 500 = 375. Perspective and orthographic cameras must agree on
    // this.
    for (const Case& c : {Case{false, {0.5f, 0}, {0, 250}}, Case{false, {0, -0.25f}, {500, 375}},
                          Case{true, {0.5f, 0}, {0, 250}}, Case{true, {-0.5f, 0.5f}, {1000, 0}}}) {
        camera->setOrthographic(c.ortho);
        camera->setLensShift(c.shift);
        const glm::vec3 s = camera->worldToScreenPoint({0, 0, 10});
        EXPECT_NEAR(s.x, c.expected.x, 0.01f) << c.ortho << " " << c.shift.x << "," << c.shift.y;
        EXPECT_NEAR(s.y, c.expected.y, 0.01f) << c.ortho << " " << c.shift.x << "," << c.shift.y;
    }
}

TEST_F(CameraTest, ScreenPointRaysAndPointsInvertTheProjection) {
    camera->transform()->setPosition({3, 1, -4});
    camera->transform()->setEulerAngles({20, 30, 0});
    camera->setLensShift({0.1f, -0.2f});
    for (bool ortho : {false, true}) {
        camera->setOrthographic(ortho);
        const glm::vec3 world{4, 2, 6};
        const glm::vec3 screen = camera->worldToScreenPoint(world);
        // The distance kept in screen.z is what makes the inverse unique; the ray below gets the
        // pixel alone and therefore can only promise a line through the point.
        expectNear(camera->screenToWorldPoint(screen), world, 0.01f);
        const Ray ray = camera->screenPointToRay(glm::vec2(screen));
        const glm::vec3 toWorld = world - ray.origin();
        // The point lies on the ray.
        EXPECT_NEAR(glm::length(glm::cross(toWorld, ray.direction())), 0.0f, 0.01f) << ortho;
        // The cross product is also near zero for a point behind the origin, so the sign of the
        // dot product is what proves that the ray points towards the world point.
        EXPECT_GT(glm::dot(toWorld, ray.direction()), 0.0f);
    }
    // The loop ends orthographic and with a shifted lens; both must be undone before the centre
    // ray can equal the forward direction.
    camera->setOrthographic(false);
    camera->setLensShift({0, 0});
    const Ray centre = camera->screenPointToRay({500, 250});
    expectNear(centre.direction(), camera->transform()->forward());
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneNamedMainCamera) {
    EXPECT_EQ(Camera::main(), camera);
    auto other = scene.createObject("Other")->addComponent<Camera>();
    auto second = scene.createObject("Main Camera")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    // Disabling the first camera hands the role to the next one of that name. It also leaves the
    // list, so two of the three cameras remain.
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    // Deactivating the object takes its camera out just as disabling does. "Other" is still
    // enabled, but its name keeps it from becoming the main camera.
    second->sceneObject()->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{other});
}

TEST_F(CameraTest, RenderOrderIsByDepthThenEnableOrder) {
    auto a = scene.createObject("A")->addComponent<Camera>();
    auto b = scene.createObject("B")->addComponent<Camera>();
    a->setDepth(5);
    camera->setDepth(1);
    b->setDepth(1);
    // `camera` and `b` tie at depth 1 and keep the order in which they were enabled; `a` comes
    // last with depth 5 although it was enabled before `b`.
    EXPECT_EQ(Camera::renderOrder(), (std::vector<Camera*>{camera, b, a}));
}

TEST_F(CameraTest, DeviceProjectionFlipsOnlyForTopDownTextures) {
    const glm::mat4 p = camera->projectionMatrix();
    Gfx::DeviceCaps caps;
    // The comparison is exact: when no flip is due, the matrix must come back unchanged. A flip
    // needs both a texture target and a device whose textures are top down.
    EXPECT_EQ(Camera::deviceProjectionMatrix(p, false, caps), p);
    EXPECT_EQ(Camera::deviceProjectionMatrix(p, true, caps), p) << "GLES textures are bottom up";
    caps.renderTextureTopDown = true;
    EXPECT_EQ(Camera::deviceProjectionMatrix(p, false, caps), p);
    const glm::mat4 flipped = Camera::deviceProjectionMatrix(p, true, caps);
    EXPECT_FLOAT_EQ(flipped[1][1], -p[1][1]);
    EXPECT_FLOAT_EQ(flipped[0][0], p[0][0]);
}

TEST_F(CameraTest, CullingParametersRefuseCamerasThatSeeNothing) {
    CullingParameters params;
    ASSERT_TRUE(camera->tryGetCullingParameters(params));
    EXPECT_EQ(params.camera, camera);
    EXPECT_EQ(params.cullingMask, ~0u);
    // A point in front is inside every plane, one behind is outside the near plane.
    auto inside = [&](const glm::vec3& p) {
        // Each plane holds its normal in xyz and its offset in w, with the positive side facing
        // into the view volume.
        for (const auto& plane : params.planes)
            if (glm::dot(glm::vec3(plane), p) + plane.w < 0) return false;
        return true;
    };
    EXPECT_TRUE(inside({0, 0, 10}));
    EXPECT_FALSE(inside({0, 0, -1}));
    EXPECT_FALSE(inside({100, 0, 10}));
    camera->setFarClipPlane(0.1f);
    EXPECT_FALSE(camera->tryGetCullingParameters(params));
    // Restoring the far plane first makes the empty 0x0 target the only possible cause of the
    // second refusal.
    camera->setFarClipPlane(100.0f);
    camera->setTargetTexture(std::make_shared<RenderTexture>(0, 0));
    EXPECT_FALSE(camera->tryGetCullingParameters(params));
}

}  // namespace
}  // namespace Platform
