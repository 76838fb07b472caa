/*
 * Keeps one set of shared rendering resources in a part of the current Runtime. The two
 * full-screen meshes are built together with that part, while the copy material and the default
 * textures start as null slots that the first request fills. Later requests return the same
 * objects, so a change made to one of them is seen by all its users.
 */
#include "platform/render/BuiltinResources.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Texture2DArray.h"

namespace Platform {
namespace {

// The pass's "v" and "f" name the @@ sections below. Positions are used as clip space without a
// matrix, and uv follows from them: -1 gives 0 and 1 gives 1, so the triangle's far corner at 3
// gets 2 and the visible part still spans 0 to 1.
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
        // The long edge runs through (1, 1), so this one triangle covers the whole view without
        // the quad's diagonal seam.
        mesh->setVertices({{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}});
        mesh->setIndices({0, 1, 2});
    }
    // The vertices are clip-space positions, so bounds fitted to them would say nothing about
    // where the mesh is in the world.
    mesh->setBounds(Bounds(glm::vec3(0.0f), glm::vec3(10000.0f)));
    return mesh;
}

// Fills each layer with four pixels, so the texture passed in must be 2 by 2.
template <class T>
std::shared_ptr<T> solid(std::shared_ptr<T> texture, const Color& color) {
    PixelTexture& pixels = *texture;
    for (int layer = 0; layer < pixels.layerCount(); ++layer)
        pixels.setPixels(layer, std::vector<Color>(4, color));
    pixels.apply();
    return texture;
}

}  // namespace

// Made on first use after a runtime reset; a reset gives their device objects back.
struct Builtins {
    std::shared_ptr<Mesh> triangle = makeFullscreen(false);
    std::shared_ptr<Mesh> quad = makeFullscreen(true);
    std::shared_ptr<Material> copy;
    std::shared_ptr<Texture2D> white, black, gray, bump;
    std::shared_ptr<Cubemap> cube, blackCube;
    std::shared_ptr<Texture2DArray> array;
};

// Looked up on each call and not kept in a static, because a reference held across a runtime reset
// would dangle.
Builtins& builtins() { return Runtime::current().part<Builtins>(); }

const std::shared_ptr<Mesh>& BuiltinResources::fullscreenMesh(FullscreenMesh which) {
    auto& b = builtins();
    return which == FullscreenMesh::Quad ? b.quad : b.triangle;
}

const std::shared_ptr<Material>& BuiltinResources::copyMaterial() {
    auto& b = builtins();
    if (!b.copy) {
        std::string error;
        // A parse failure is logged and the empty shader is handed to the material; the slot is
        // filled either way, so later calls don't parse again.
        auto shader = Shader::parse(copyShaderText, "Hidden/Copy", error);
        if (!shader) Log::error("built-in copy shader: " + error);
        b.copy = std::make_shared<Material>(shader, "Hidden/Copy");
    }
    return b.copy;
}

std::shared_ptr<Texture> BuiltinResources::defaultTexture(UniformType type, std::string_view name) {
    auto& b = builtins();
    // An unbound reflection map declared "black" must reflect nothing, not a white sky.
    if (type == UniformType::SamplerCube) {
        // A reference to the slot, so that the assignment below stores the cube for later calls.
        auto& cube = name == "black" ? b.blackCube : b.cube;
        if (!cube) cube = solid(std::make_shared<Cubemap>(2, TextureFormat::RGBA8, false, name == "black" ? "black cube" : "white cube"),
                                name == "black" ? Color::black : Color::white);
        return cube;
    }
    if (type == UniformType::Sampler2DArray) {
        if (!b.array) b.array = solid(std::make_shared<Texture2DArray>(2, 2, 1, TextureFormat::RGBA8, false, "white array"), Color::white);
        return b.array;
    }
    const auto made = [](std::shared_ptr<Texture2D>& slot, const char* label, const Color& color) -> std::shared_ptr<Texture> {
        if (!slot) slot = solid(std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA8, false, label), color);
        return slot;
    };
    if (name == "black") return made(b.black, "black", Color::black);
    if (name == "gray" || name == "grey") return made(b.gray, "gray", Color::gray);
    // Under the usual decoding, colour * 2 - 1, this is the normal (0, 0, 1), which leaves a
    // surface flat.
    if (name == "bump") return made(b.bump, "bump", Color(0.5f, 0.5f, 1.0f, 1.0f));
    return made(b.white, "white", Color::white);
}

}  // namespace Platform
