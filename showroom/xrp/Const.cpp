/*
 * Defines the pass tags and builds the full-screen meshes, which belong to the current runtime and
 * are fetched through it on each call.
 */
#include "showroom/xrp/Const.h"

#include "platform/core/Runtime.h"

namespace XRP {
namespace {

std::shared_ptr<Platform::Mesh> makeFullscreenMesh(std::string name, std::vector<glm::vec3> vertices,
                                                  std::vector<std::uint32_t> indices) {
    auto mesh = std::make_shared<Platform::Mesh>(std::move(name));
    mesh->setVertices(std::move(vertices));
    mesh->setIndices(std::move(indices), Platform::MeshTopology::Triangles, false);
    mesh->setBounds(Platform::Bounds(glm::vec3(0.0f), glm::vec3(10000.0f)));
    return mesh;
}

// Made on first use after a runtime reset, so that a stopped module keeps no mesh on the device.
struct Meshes {
    // The long edge runs from (-1, 3) to (3, -1) through (1, 1), so one triangle covers the whole
    // clip square.
    std::shared_ptr<Platform::Mesh> triangle =
        makeFullscreenMesh("Fullscreen Triangle", {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}}, {0, 1, 2});
    // The two triangles share the edge between vertices 1 and 2 and wind the same way as the
    // single triangle.
    std::shared_ptr<Platform::Mesh> quad = makeFullscreenMesh(
        "Fullscreen Quad", {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2});
};

}  // namespace

const std::string Const::nameForwardBase = "ForwardBase";
const std::string Const::nameDefault = "SRPDefaultUnlit";

// The reference points into the runtime's Meshes; copy the shared_ptr to hold the mesh past a
// reset.
const std::shared_ptr<Platform::Mesh>& Const::fullscreenTriangle() { return Platform::Runtime::current().part<Meshes>().triangle; }

const std::shared_ptr<Platform::Mesh>& Const::fullscreenQuad() { return Platform::Runtime::current().part<Meshes>().quad; }

}  // namespace XRP
