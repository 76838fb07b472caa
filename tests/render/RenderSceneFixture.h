/*
 * Builds the small world that a render test draws: a scene with one camera, a recording device and
 * a context that works on that device. SetUp sizes the screen and then adds the camera; tests
 * place cubes that share one mesh, render or cull, and read back what the device recorded.
 */
#pragma once
// A scene with a main camera at the origin looking along +Z, a recording device, and helpers that
// place cube renderers with materials of the test shader.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/ImmediateDrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderContext.h"
#include "platform/render/ShaderGlobals.h"
#include "tests/render/RenderTestSupport.h"
#include "RuntimeTest.h"

namespace TestSupport {

// A unit cube centred on its origin: 8 shared corners and 36 indices, which make 12 triangles, two
// per face. All are wound the same way, with the cross product of their edges pointing outward;
// keep that when editing the indices.
inline std::shared_ptr<Platform::Mesh> cubeMesh() {
    auto mesh = std::make_shared<Platform::Mesh>("Cube");
    mesh->setVertices({{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                       {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}});
    mesh->setIndices({0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5});
    return mesh;
}

class RenderSceneFixture : public TestSupport::RuntimeTest {
protected:
    void SetUp() override {
        // The same size as the recording device below, so keep the two in step.
        Platform::Screen::setSize(320, 180);
        camera = scene.createObject("Main Camera")->addComponent<Platform::Camera>();
    }

    std::shared_ptr<Platform::Material> material(const std::string& name, int queue = -1) {
        auto m = std::make_shared<Platform::Material>(shader, name);
        // The default of -1 sets no queue on the material; 0 and above override it.
        if (queue >= 0) m->setRenderQueue(queue);
        return m;
    }
    Platform::MeshRenderer* place(const std::string& name, const glm::vec3& position,
                                  std::shared_ptr<Platform::Material> mat) {
        return placeRenderer(scene, name, position, cube, std::move(mat));
    }
    Platform::CullingResults cullMain() {
        Platform::CullingParameters p;
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(camera->tryGetCullingParameters(p));
        return context.cull(p);
    }
    // Names of the drawn objects, in draw order.
    std::vector<std::string> drawnObjects() const {
        std::vector<std::string> out;
        for (const auto& d : device.draws()) out.push_back(d.object);
        return out;
    }

    std::shared_ptr<Platform::Shader> shader = testShader("Test/Scene");
    std::shared_ptr<Platform::Mesh> cube = cubeMesh();
    Platform::Gfx::RecordingDevice device{{320, 180}};
    Platform::Scene scene;
    Platform::Camera* camera = nullptr;
    // Must stay declared after `device`, since members are constructed in declaration order and
    // this one is built from it.
    Platform::RenderContext context{device};
};

}  // namespace TestSupport
