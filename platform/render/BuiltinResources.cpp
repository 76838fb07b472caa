#include "platform/render/BuiltinResources.h"

#include "platform/core/Log.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Texture2DArray.h"

namespace Platform {
namespace {

constexpr std::string_view copyShaderText = R"({ "name": "Hidden/Copy", "queue": "Geometry",
  "properties": [ { "name": "_MainTex", "type": "Texture2D", "default": "white" } ],
  "passes": [ { "name": "Copy", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "v", "fragment": "f" } ] }
@@ v
in vec3 a_position;
out vec2 v_uv;
void main() {
    v_uv = a_position.xy * 0.5 + 0.5;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
@@ f
precision highp float;
uniform sampler2D _MainTex;
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
)";

std::shared_ptr<Mesh> makeFullscreen(bool quad) {
    auto mesh = std::make_shared<Mesh>(quad ? "Fullscreen Quad" : "Fullscreen Triangle");
    if (quad) {
        mesh->setVertices({{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}});
        mesh->setIndices({0, 1, 2, 1, 3, 2});
    } else {
        mesh->setVertices({{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}});
        mesh->setIndices({0, 1, 2});
    }
    mesh->setBounds(Bounds(glm::vec3(0.0f), glm::vec3(10000.0f)));
    return mesh;
}

template <class T>
std::shared_ptr<T> solid(std::shared_ptr<T> texture, const Color& color) {
    PixelTexture& pixels = *texture;
    for (int layer = 0; layer < pixels.layerCount(); ++layer)
        pixels.setPixels(layer, std::vector<Color>(4, color));
    pixels.apply();
    return texture;
}

}  // namespace

const std::shared_ptr<Mesh>& BuiltinResources::fullscreenMesh(FullscreenMesh which) {
    static const auto triangle = makeFullscreen(false);
    static const auto quad = makeFullscreen(true);
    return which == FullscreenMesh::Quad ? quad : triangle;
}

const std::shared_ptr<Material>& BuiltinResources::copyMaterial() {
    static const std::shared_ptr<Material> material = [] {
        std::string error;
        auto shader = Shader::parse(copyShaderText, "Hidden/Copy", error);
        if (!shader) Log::error("built-in copy shader: " + error);
        return std::make_shared<Material>(shader, "Hidden/Copy");
    }();
    return material;
}

std::shared_ptr<Texture> BuiltinResources::defaultTexture(UniformType type, std::string_view name) {
    static const auto white = solid(std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA8, false, "white"), Color::white);
    static const auto black = solid(std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA8, false, "black"), Color::black);
    static const auto gray = solid(std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA8, false, "gray"), Color::gray);
    static const auto bump = solid(std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA8, false, "bump"), Color(0.5f, 0.5f, 1.0f, 1.0f));
    static const auto cube = solid(std::make_shared<Cubemap>(2, TextureFormat::RGBA8, false, "white cube"), Color::white);
    static const auto blackCube = solid(std::make_shared<Cubemap>(2, TextureFormat::RGBA8, false, "black cube"), Color::black);
    static const auto array = solid(std::make_shared<Texture2DArray>(2, 2, 1, TextureFormat::RGBA8, false, "white array"), Color::white);
    // An unbound reflection map declared "black" must reflect nothing, not a white sky.
    if (type == UniformType::SamplerCube) return name == "black" ? blackCube : cube;
    if (type == UniformType::Sampler2DArray) return array;
    if (name == "black") return black;
    if (name == "gray" || name == "grey") return gray;
    if (name == "bump") return bump;
    return white;
}

}  // namespace Platform
