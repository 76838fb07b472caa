#include "showroom/xrp/Const.h"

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

}  // namespace

const std::string Const::nameForwardBase = "ForwardBase";
const std::string Const::nameDefault = "SRPDefaultUnlit";

const std::shared_ptr<Platform::Mesh>& Const::fullscreenTriangle() {
    static const std::shared_ptr<Platform::Mesh> mesh =
        makeFullscreenMesh("Fullscreen Triangle", {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}}, {0, 1, 2});
    return mesh;
}

const std::shared_ptr<Platform::Mesh>& Const::fullscreenQuad() {
    static const std::shared_ptr<Platform::Mesh> mesh = makeFullscreenMesh(
        "Fullscreen Quad", {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2});
    return mesh;
}

}  // namespace XRP
