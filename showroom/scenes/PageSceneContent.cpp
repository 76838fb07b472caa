#include "showroom/scenes/PageSceneContent.h"

#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/geometric.hpp>

#include "platform/core/SceneObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "showroom/common/Func.h"
#include "showroom/controller_app/Main.h"
#include "showroom/scenes/SceneBlank.h"
#include "showroom/scenes/SceneCharger.h"
#include "showroom/scenes/SceneEnergyCenter.h"

namespace Controller::App {
namespace {

constexpr float cableRadius = 0.013f;
constexpr int cableSides = 10;
constexpr int cableSegments = 96;

glm::vec3 catmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 + (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// The cable of one port, in the port's frame (y = 0 at the port, −0.978 at the floor; "lineOffset"
// stretches the hanging part for other port heights): out of the plug, down in a soft curve, along the
// floor away from the car (x towards `outward`, a little towards the rear) and up into a charging post.
// uv.x runs 0…1 along the cable (the charge pulses follow it); uv.y is 0…1 around it, 2 on the post.
std::shared_ptr<Platform::Mesh> cableMesh(float outward) {
    const float s = outward;
    const float floorY = -SceneCharger::lineBase + cableRadius;
    const std::vector<glm::vec3> points{
        {0.0f, 0.0f, 0.0f},           {0.0f, 0.0f, 0.0f},           {s * 0.1f, -0.01f, 0.0f},   {s * 0.26f, -0.3f, 0.04f},
        {s * 0.4f, -0.78f, 0.1f},     {s * 0.62f, floorY, 0.2f},    {s * 1.1f, floorY, 0.45f},  {s * 1.7f, floorY, 0.85f},
        {s * 2.1f, floorY + 0.02f, 1.05f}, {s * 2.2f, -0.62f, 1.1f}, {s * 2.2f, -0.3f, 1.1f},   {s * 2.2f, -0.3f, 1.1f}};
    std::vector<glm::vec3> path;
    for (int i = 0; i <= cableSegments; ++i) {
        const float u = static_cast<float>(i) / cableSegments * static_cast<float>(points.size() - 3);
        const int k = std::min(static_cast<int>(u), static_cast<int>(points.size()) - 4);
        path.push_back(catmullRom(points[k], points[k + 1], points[k + 2], points[k + 3], u - static_cast<float>(k)));
    }
    std::vector<float> length{0.0f};
    for (std::size_t i = 1; i < path.size(); ++i) length.push_back(length.back() + glm::distance(path[i], path[i - 1]));

    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> indices;
    glm::vec3 side(0.0f, 0.0f, 1.0f);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const glm::vec3 tangent = glm::normalize(path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0]);
        // A frame carried along the path, so the tube does not twist.
        side = glm::normalize(side - tangent * glm::dot(side, tangent));
        const glm::vec3 up = glm::cross(tangent, side);
        for (int j = 0; j <= cableSides; ++j) {
            const float a = glm::two_pi<float>() * static_cast<float>(j) / cableSides;
            const glm::vec3 n = std::cos(a) * side + std::sin(a) * up;
            vertices.push_back(path[i] + n * cableRadius);
            normals.push_back(n);
            uv.emplace_back(length[i] / length.back(), static_cast<float>(j) / cableSides);
        }
    }
    const auto ring = static_cast<std::uint32_t>(cableSides + 1);
    for (std::uint32_t i = 0; i + 1 < path.size(); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cableSides); ++j) {
            const std::uint32_t a = i * ring + j, b = a + ring;
            indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    // The post: a box from the floor to above the port's height, beside the cable's end.
    const glm::vec3 centre(s * 2.2f, 0.0f, 1.22f);
    const glm::vec3 half(0.09f, 0.0f, 0.09f);
    const float bottom = -SceneCharger::lineBase, top = 0.18f;
    const glm::vec3 faces[4][2] = {{{1, 0, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}}, {{0, 0, -1}, {1, 0, 0}}};
    for (const auto& face : faces) {
        const glm::vec3 n = face[0], t = face[1];
        const glm::vec3 c = centre + n * half.x;
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (const float across : {-1.0f, 1.0f})
            for (const float y : {bottom, top}) {
                vertices.push_back(c + t * (across * half.x) + glm::vec3(0.0f, y, 0.0f));
                normals.push_back(n);
                uv.emplace_back((y - bottom) / (top - bottom), 2.0f + 0.5f * (across + 1.0f) * 0.5f);
            }
        indices.insert(indices.end(), {first, first + 2, first + 1, first + 1, first + 2, first + 3});
    }
    const auto topFirst = static_cast<std::uint32_t>(vertices.size());
    for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
        vertices.push_back(centre + glm::vec3(corner.x * half.x, top, corner.y * half.z));
        normals.emplace_back(0.0f, 1.0f, 0.0f);
        uv.emplace_back(1.0f, 2.0f);
    }
    indices.insert(indices.end(), {topFirst, topFirst + 2, topFirst + 1, topFirst + 1, topFirst + 2, topFirst + 3});

    // Built with x across the car and z along it; the car root's frame has its front along +X and its
    // left along +Z, so the cable turns a quarter round into it (across the car becomes Z, right -Z).
    const auto toCarFrame = [](glm::vec3& v) { v = {v.z, v.y, -v.x}; };
    for (auto& v : vertices) toCarFrame(v);
    for (auto& n : normals) toCarFrame(n);
    auto mesh = std::make_shared<Platform::Mesh>(outward > 0.0f ? "ChargerCableR" : "ChargerCableL");
    mesh->setVertices(std::move(vertices));
    mesh->setNormals(std::move(normals));
    mesh->setUV(std::move(uv));
    mesh->setIndices(std::move(indices));
    return mesh;
}

Platform::MeshRenderer* backdrop(Platform::Scene& scene, Platform::SceneObject* parent, std::shared_ptr<Platform::Material> material) {
    auto* renderer = scene.createObject("Backdrop", parent)->addComponent<Platform::MeshRenderer>();
    renderer->setMesh(Platform::Primitives::quad());
    renderer->setSharedMaterial(std::move(material));
    // Shown by the page's tween only.
    renderer->setEnabled(false);
    return renderer;
}

}  // namespace

std::optional<PageScenes> loadPageScenes(Platform::Scene& scene, const Platform::ShaderLookup& shaders, Main* main,
                                         std::string& error) {
    auto backdropShader = shaders("Showroom/Scenes/PageBackdrop", error);
    if (!backdropShader) return std::nullopt;
    auto lineShader = shaders("Showroom/Scenes/ChargerLine", error);
    if (!lineShader) return std::nullopt;
    const auto material = [&](const char* name, std::initializer_list<const char*> keywords) {
        auto m = std::make_shared<Platform::Material>(backdropShader, name);
        for (const char* k : keywords) m->enableKeyword(k);
        return m;
    };
    PageScenes out;

    // Car centre and air conditioning: a light grey studio by day, near black by night.
    auto* blankObject = scene.createObject("SceneBlank");
    out.blank = blankObject->addComponent<SceneBlank>();
    out.blank->bg = backdrop(scene, blankObject, material("PageBlank", {}));
    out.blank->colorBright = Platform::Color(0.72f, 0.74f, 0.77f, 1.0f);
    out.blank->colorDark = Platform::Color(0.012f, 0.014f, 0.018f, 1.0f);
    out.blank->_colorAmbient = Platform::Color(0.8f, 0.82f, 0.86f, 1.0f);

    // Energy and sentry centre: a cool teal floor glow rising into a pale (dark: deep blue) top.
    auto* energyObject = scene.createObject("SceneEnergyCenter");
    out.energyCenter = energyObject->addComponent<SceneEnergyCenter>();
    out.energyCenter->bg = backdrop(scene, energyObject, material("PageEnergyCenter", {"TWO_COLOR"}));
    out.energyCenter->colorBright0 = Platform::Color(0.42f, 0.62f, 0.66f, 1.0f);
    out.energyCenter->colorBright1 = Platform::Color(0.86f, 0.9f, 0.93f, 1.0f);
    out.energyCenter->colorDark0 = Platform::Color(0.0f, 0.07f, 0.08f, 1.0f);
    out.energyCenter->colorDark1 = Platform::Color(0.004f, 0.006f, 0.016f, 1.0f);
    out.energyCenter->colorAmbientBright = Platform::Color(0.75f, 0.82f, 0.86f, 1.0f);
    out.energyCenter->colorAmbientDark = Platform::Color(0.12f, 0.2f, 0.24f, 1.0f);

    // Charging: a backdrop with a green band along the floor line breathing with the glow curve, and
    // the cables.
    auto* chargerObject = scene.createObject("SceneCharger");
    out.charger = chargerObject->addComponent<SceneCharger>();
    out.charger->bgMatBright = material("PageChargerBright", {"GLOW"});
    out.charger->bgMatBright->setColor("_Color", Platform::Color(0.7f, 0.74f, 0.76f, 1.0f));
    out.charger->bgMatBright->setColor("_GlowColor", Platform::Color(0.08f, 0.45f, 0.3f, 1.0f));
    out.charger->bgMatDark = material("PageChargerDark", {"GLOW"});
    out.charger->bgMatDark->setColor("_Color", Platform::Color(0.008f, 0.012f, 0.016f, 1.0f));
    out.charger->bgMatDark->setColor("_GlowColor", Platform::Color(0.04f, 0.55f, 0.32f, 1.0f));
    out.charger->bg = backdrop(scene, chargerObject, out.charger->bgMatBright);
    // Ease in and out: the glow swells and fades smoothly over the 5 s cycle.
    out.charger->curve = Platform::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    out.charger->colorDirectBright = Platform::Color(1.0f, 0.98f, 0.95f, 1.0f);
    out.charger->colorAmbientBright = Platform::Color(0.7f, 0.76f, 0.78f, 1.0f);
    out.charger->colorDirectDark = Platform::Color(0.45f, 0.9f, 0.7f, 1.0f);
    out.charger->colorAmbientDark = Platform::Color(0.08f, 0.16f, 0.14f, 1.0f);
    out.charger->_dirDirect = glm::normalize(glm::vec3(0.3f, 0.8f, 0.5f));
    out.charger->matChargerLine = std::make_shared<Platform::Material>(std::move(lineShader), "ChargerLine");
    // The cables hang in a frame of their own that setCharger puts where the car stands.
    auto* cables = scene.createObject("Cables", chargerObject);
    const auto cable = [&](const char* name, float outward) {
        auto* object = scene.createObject(name, cables);
        auto* renderer = object->addComponent<Platform::MeshRenderer>();
        renderer->setMesh(cableMesh(outward));
        renderer->setSharedMaterial(out.charger->matChargerLine);
        Common::Func::SetVisibility(&object->transform(), false);
        return renderer;
    };
    // Each cable leaves its port away from the car, to the car's right (R) or left (L).
    out.charger->chargerLineL = cable("ChargerLineL", -1.0f);
    out.charger->chargerLineR = cable("ChargerLineR", 1.0f);

    if (main) {
        main->sceneBlank = out.blank;
        main->sceneEnergyCenter = out.energyCenter;
        main->sceneCharger = out.charger;
    }
    return out;
}

}  // namespace Controller::App
