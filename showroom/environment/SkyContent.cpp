/*
 * Loads the sky system from its files and wires it up. The materials are read first, then the four
 * particle systems and the prefab, and each failure ends the load with a message in `error`. Only
 * when all of them are at hand is the prefab copied into the scene and its modules and renderers
 * given their shaders, materials and particle systems. The copy is left inactive, because enabling
 * it sets up modules that need those parts.
 */
#include "showroom/environment/SkyContent.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/serialize/ContentLibrary.h"
#include "platform/serialize/Prefab.h"
#include "showroom/environment/ParticleSystemGPU.h"
#include "showroom/particle_gpu/basic/ParticleBasic.h"

namespace Environment {

namespace {

constexpr const char* prefabFile = "assets/environment/SkySystem.json";
constexpr const char* materialsFile = "assets/environment/materials.json";
// The weather and night-sky particle systems (the rain carries its floor splashes as a dependency).
constexpr const char* rainFile = "assets/particles/rain.json";
constexpr const char* snowFile = "assets/particles/snow.json";
constexpr const char* starsFile = "assets/particles/stars.json";
constexpr const char* shootingStarsFile = "assets/particles/shootingstars.json";

// Holds what the materials file yields until the scene copy exists to receive it; the slots are
// shared pointers, so dropping this after a failure frees what nothing else holds.
struct Materials {
    std::shared_ptr<Platform::Material> background, skyCube, floorBright, floorDark, clouds, sun, moon;
    std::shared_ptr<Platform::Shader> shaderRT, shaderReflection;
};

// Fills `out` entry by entry and stops at the first failure, so after false some slots may be set
// and `out` should be discarded.
bool readMaterials(const std::filesystem::path& path, const Platform::ShaderLookup& shaders, Materials& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // either; the check below therefore covers both cases.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        error = path.string() + ": not a JSON object";
        return false;
    }
    // Environment materials have no texture source: this lookup fails for whatever name it is
    // asked for and hands back the reason.
    const auto noTextures = [](std::string_view name, std::string& why) -> std::shared_ptr<Platform::Texture> {
        why = "no texture '" + std::string(name) + "' in the environment";
        return nullptr;
    };
    const auto material = [&](const char* key, std::shared_ptr<Platform::Material>& slot) {
        const auto it = json.find(key);
        if (it == json.end()) {
            error = path.string() + ": no material \"" + key + "\"";
            return false;
        }
        // The decoder takes the bytes of a material file, so the entry is written back to JSON
        // text and copied into a byte buffer.
        const std::string entry = it->dump();
        std::vector<std::byte> bytes(entry.size());
        std::transform(entry.begin(), entry.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
        std::string why;
        slot = Platform::decodeMaterial(bytes, key, Platform::BundleLimits{}, shaders, noTextures, why);
        if (!slot) error = path.string() + ": \"" + key + "\": " + why;
        return slot != nullptr;
    };
    const auto shader = [&](const char* key, std::shared_ptr<Platform::Shader>& slot) {
        const auto it = json.find(key);
        // The type is checked first because get<std::string>() throws on a value that is not a
        // string.
        if (it == json.end() || !it->is_string()) {
            error = path.string() + ": \"" + key + "\" must name a shader";
            return false;
        }
        std::string why;
        slot = shaders(it->get<std::string>(), why);
        if (!slot) error = path.string() + ": \"" + key + "\": " + why;
        return slot != nullptr;
    };
    // The && chain stops at the first entry that fails, which keeps its message in `error` from
    // being overwritten by a later one.
    return material("matBackground", out.background) && material("matSkyCube", out.skyCube) &&
           material("matFloorBright", out.floorBright) &&
           material("matFloorDark", out.floorDark) && material("matClouds", out.clouds) && material("matSun", out.sun) &&
           material("matMoon", out.moon) && shader("shaderRT", out.shaderRT) && shader("shaderReflection", out.shaderReflection);
}

// A renderer the prefab leaves out is skipped, and a mesh it already has is kept; a given
// material, however, replaces the present one.
void dress(Platform::MeshRenderer* renderer, const std::shared_ptr<Platform::Mesh>& mesh, std::shared_ptr<Platform::Material> material) {
    if (!renderer) return;
    if (!renderer->mesh()) renderer->setMesh(mesh);
    if (material) renderer->setSharedMaterial(std::move(material));
}

}  // namespace

// Each particle system as its own copy: its file read by a library of its own, so that two sky systems
// (or a test's second load) never share the state of one.
std::shared_ptr<IParticleSystem> loadParticleSystem(const std::filesystem::path& contentFolder, const std::string& file,
                                                    std::string& error) {
    Platform::ContentLibrary library(contentFolder);
    auto system = library.loadAs<ParticleGPU::Basic::ParticleBasic>(file, &error);
    if (!system) return nullptr;
    // The seam's rendererMaterial() and setInstanceRange() work on the first renderer, so a system
    // without one, or without its material, is turned down here instead of silently losing its
    // fades.
    if (system->renders.empty() || !system->renders.front() || !system->renders.front()->mat) {
        error = file + ": the first renderer needs a material";
        return nullptr;
    }
    return std::make_shared<ParticleSystemGPU>(std::move(system));
}

std::optional<SkyContent> loadSkyContent(Platform::Scene& scene, const std::filesystem::path& contentFolder,
                                         const Platform::ShaderLookup& shaders, std::string& error) {
    Materials materials;
    if (!readMaterials(contentFolder / materialsFile, shaders, materials, error)) return std::nullopt;
    std::shared_ptr<IParticleSystem> rain, snow, stars, shootingStars;
    // The || chain ends at the first system that cannot be loaded, leaving its message in `error`.
    if (!(rain = loadParticleSystem(contentFolder, rainFile, error)) || !(snow = loadParticleSystem(contentFolder, snowFile, error)) ||
        !(stars = loadParticleSystem(contentFolder, starsFile, error)) ||
        !(shootingStars = loadParticleSystem(contentFolder, shootingStarsFile, error)))
        return std::nullopt;
    Platform::ContentLibrary library(contentFolder);
    auto prefab = library.loadAs<Platform::Prefab>(prefabFile, &error);
    if (!prefab) return std::nullopt;
    // Checked on the prefab, before anything is copied, so that a wrong root leaves the scene
    // untouched.
    if (!prefab->root().getComponent<SkySystem>()) {
        error = std::string(prefabFile) + ": the root has no SkySystem";
        return std::nullopt;
    }
    SkyContent content;
    // No failure is reported from here on, which is how an unsuccessful load keeps out of the
    // scene.
    content.root = scene.instantiate(prefab->root());
    content.root->setActive(false);
    // Taken from the copy: the prefab's own component is another object, and values set on it
    // would not show in the scene.
    content.skySystem = content.root->getComponent<SkySystem>();
    content.matBackground = materials.background;

    SkySystem& sky = *content.skySystem;
    // Has to be set before the root is activated, since Sky::setup() builds its blit material from
    // this shader.
    sky.sky.shaderRT = materials.shaderRT;
    sky.reflection.shader = materials.shaderReflection;
    // With this material set, Reflection draws the live sky until a lighting set supplies a
    // source.
    sky.reflection.matSky = materials.skyCube;
    sky.floor.matFloorBright = materials.floorBright;
    sky.floor.matFloorDark = materials.floorDark;
    sky.rain.particleSystem = std::move(rain);
    sky.snow.particleSystem = std::move(snow);
    sky.planet.star = std::move(stars);
    sky.planet.shootingStar = std::move(shootingStars);
    const auto quad = Platform::Primitives::quad();
    // Both floor materials went to the module above; the renderer starts with the one for the
    // authored theme.
    dress(sky.floor.renderFloor.get(), quad, sky.isDarkTheme() ? materials.floorDark : materials.floorBright);
    dress(sky.cloud.meshRenderer.get(), quad, materials.clouds);
    dress(sky.planet.sun.get(), quad, materials.sun);
    dress(sky.planet.moon.get(), quad, materials.moon);
    return content;
}

}  // namespace Environment
