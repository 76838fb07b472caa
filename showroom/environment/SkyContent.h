#pragma once
// The authored sky system of the content folder: "assets/environment/SkySystem.json" (a prefab: the
// SkySystem component with its gradients, curves and values, and the floor, cloud, sun and moon
// renderers as children), "assets/environment/materials.json" (the materials in the bundle material
// layout, each naming its shader, and the names of the sky blit and reflection filter shaders) and the
// GPU particle systems of "assets/particles" for the rain (with its splashes), snow, stars and shooting
// stars, each naming its shaders and materials. The renderers get the built-in quad, which the
// environment shaders place themselves. Needs registerEnvironmentTypes. Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/MaterialFile.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "showroom/environment/IParticleSystem.h"
#include "showroom/environment/SkySystem.h"

namespace Environment {

struct SkyContent {
    // The prefab's copy in the scene, inactive: setActive(true) shows it (and sets the modules up).
    Platform::SceneObject* root = nullptr;
    SkySystem* skySystem = nullptr;
    // The sky, for the pipeline asset's background material.
    std::shared_ptr<Platform::Material> matBackground;
};

// Nothing, with `error` naming the file and the reason, when a file, a material, a shader or a particle
// system is missing or malformed; nothing reaches the scene then.
std::optional<SkyContent> loadSkyContent(Platform::Scene& scene, const std::filesystem::path& contentFolder,
                                         const Platform::ShaderLookup& shaders, std::string& error);

// A GPU particle system file of the content folder (naming its shaders and its first renderer's
// material) behind the particle seam, read by a library of its own so that every caller owns its copy.
// Nothing, with `error` naming the file, when it is missing, malformed or has no renderer material.
std::shared_ptr<IParticleSystem> loadParticleSystem(const std::filesystem::path& contentFolder, const std::string& file,
                                                    std::string& error);

}  // namespace Environment
