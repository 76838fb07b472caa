#pragma once
// A glTF 2.0 model read for packing: its node hierarchy in our axes (left-handed: glTF's X is mirrored, so
// +Y stays up and +Z forward), its meshes (one submesh per triangle primitive), its materials' base
// values and base-colour images (the image files' bytes as they are, PNG or JPEG). Files are read only from the model's own folder: a URI that is absolute, climbs out with "..",
// names a scheme other than data:, or resolves (through links) outside the folder is refused. Every
// accessor is checked against its buffer before it is read.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Mesh.h"

namespace BundleTool {

struct ModelNode {
    std::string name;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int mesh = -1;
    std::vector<int> children;
};

struct ModelMaterial {
    std::string name;
    glm::vec4 baseColor{1.0f};
    float metallic = 1.0f;
    float roughness = 1.0f;
    glm::vec3 emissive{0.0f};
    // Index into Model::images of the base-colour texture, or -1.
    int baseColorImage = -1;
};

struct ModelImage {
    std::string name;
    std::vector<std::byte> bytes;
};

struct Model {
    std::vector<ModelNode> nodes;
    // Nodes of the default scene (else of the first scene, else every node without a parent).
    std::vector<int> roots;
    std::vector<std::shared_ptr<Platform::Mesh>> meshes;
    // Per mesh, the material index of each submesh (-1: none).
    std::vector<std::vector<int>> meshMaterials;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
};

// Reads a .gltf or .glb file; false with `error` on any problem.
bool loadGltf(const std::filesystem::path& file, Model& model, std::string& error);

// Whether `uri` (as written in the model or the car descriptor, relative to `folder`) may be read: false
// with `error` otherwise.
bool allowedModelFile(const std::filesystem::path& folder, const std::string& uri, std::string& error);

}  // namespace BundleTool
