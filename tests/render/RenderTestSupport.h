#pragma once
// Shared by the render suites: shaders from the content folder, small test shaders, placed renderers.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace TestSupport {

// A new object `name` at `position` in `scene` with a renderer of `mesh` in `material`.
inline Platform::MeshRenderer* placeRenderer(Platform::Scene& scene, const std::string& name, const glm::vec3& position,
                                             std::shared_ptr<Platform::Mesh> mesh, std::shared_ptr<Platform::Material> material) {
    auto* object = scene.createObject(name);
    object->transform().setPosition(position);
    auto* renderer = object->addComponent<Platform::MeshRenderer>();
    renderer->setMesh(std::move(mesh));
    renderer->setSharedMaterial(std::move(material));
    return renderer;
}

inline std::filesystem::path contentDir() {
    const char* dir = std::getenv("SHOWROOM_CONTENT_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("content");
}

inline std::shared_ptr<Platform::Shader> contentShader(const std::string& file) {
    auto shader = Platform::Shader::loadFile(contentDir() / "shaders" / file);
    EXPECT_TRUE(shader) << file;
    return shader;
}

// A shader with one pass per entry of `lightModes`, uniforms _Color, _LightColor0, _Gain and the
// sampler _MainTex, and the keywords MIX and FAST_MODE.
inline std::shared_ptr<Platform::Shader> testShader(const std::string& name, const std::string& queue = "Geometry",
                                                    const std::string& extraPasses = "") {
    const std::string text = R"({ "name": ")" + name + R"(", "queue": ")" + queue + R"(",
      "properties": [ { "name": "_Color", "type": "Color", "default": [1, 1, 1, 1] },
                      { "name": "_Gain", "type": "Float", "default": 1 },
                      { "name": "_MainTex", "type": "Texture2D", "default": "white" } ],
      "keywords": ["MIX", "FAST_MODE", "INSTANCING_ON"],
      "passes": [ { "name": "Forward", "tags": { "LightMode": "ForwardBase" }, "vertex": "v", "fragment": "f" },
                  { "name": "Other", "vertex": "v", "fragment": "f" })" + extraPasses + R"( ] }
@@ v
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
in vec3 a_position;
void main() { gl_Position = _MatrixVP * _ObjectToWorld * vec4(a_position, 1.0); }
@@ f
precision highp float;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform float _Gain;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = _Color * _LightColor0 * _Gain * texture(_MainTex, vec2(0.5)); }
)";
    std::string error;
    auto shader = Platform::Shader::parse(text, name + ".shader", error);
    EXPECT_TRUE(shader) << error;
    return shader;
}

}  // namespace TestSupport
