#pragma once
// A glTF 2.0 model read for packing: its node hierarchy in our axes (left-handed: glTF's X is mirrored, so
// +Y stays up and +Z forward), its meshes (one submesh per triangle primitive; strips and fans become
// triangle lists, missing normals are generated), its materials with every texture slot and the material
// extensions the car shaders can show, and its images (the image files' bytes as they are, PNG or JPEG;
// WebP is converted to PNG). Draco and meshopt compressed geometry is decoded first (CompressedGeometry.h).
// What the reader skipped or could only approximate is listed in `Model::notes` for the pack report.
// Files are read only from the model's own folder: a URI that is absolute, climbs out with "..", names a
// scheme other than data:, or resolves (through links) outside the folder is refused. Every accessor is
// checked against its buffer before it is read.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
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

// One texture slot of a material: the image, the uv set and the texture transform.
struct TextureSlot {
    int image = -1;  // index into Model::images, -1: none
    int texCoord = 0;
    // KHR_texture_transform, in glTF's uv space (v down).
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
    float rotation = 0.0f;
    // The normal map's scale or the occlusion's strength.
    float amount = 1.0f;

    bool used() const { return image >= 0; }
    // The transform in our uv space (v up), as two rows: u' = dot(rowU, (u, v, 1)), v' likewise.
    void rows(glm::vec3& rowU, glm::vec3& rowV) const;
};

enum class AlphaMode { Opaque, Mask, Blend };

struct ModelMaterial {
    std::string name;
    glm::vec4 baseColor{1.0f};
    float metallic = 1.0f;
    float roughness = 1.0f;
    // Linear emitted radiance, KHR_materials_emissive_strength already applied.
    glm::vec3 emissive{0.0f};
    TextureSlot baseColorTexture, metallicRoughnessTexture, normalTexture, occlusionTexture, emissiveTexture;
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    // KHR_materials_clearcoat
    float clearcoat = 0.0f;
    float clearcoatRoughness = 0.0f;
    // KHR_materials_transmission, _ior, _volume
    float transmission = 0.0f;
    float ior = 1.5f;
    glm::vec3 attenuationColor{1.0f};
    // KHR_materials_sheen
    glm::vec3 sheenColor{0.0f};
    // Whether a primitive drawn with it has vertex colours.
    bool vertexColors = false;
    // The material extensions it names, as written.
    std::vector<std::string> extensions;
};

struct ModelImage {
    std::string name;
    std::string mimeType;
    std::vector<std::byte> bytes;
};

struct Model {
    std::vector<ModelNode> nodes;
    // Nodes of the default scene (else of the first scene, else every node without a parent).
    std::vector<int> roots;
    std::vector<std::shared_ptr<Platform::Mesh>> meshes;
    // Per mesh, the material index of each submesh (always a material: primitives without one get the
    // glTF default material, added to `materials`).
    std::vector<std::vector<int>> meshMaterials;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
    // The extensions the file uses and requires.
    std::vector<std::string> extensionsUsed;
    // What was skipped, generated or approximated, one line each.
    std::vector<std::string> notes;
};

// Reads a .gltf or .glb file; false with `error` on any problem.
bool loadGltf(const std::filesystem::path& file, Model& model, std::string& error);

// Whether `uri` (as written in the model or the car descriptor, relative to `folder`) may be read: false
// with `error` otherwise.
bool allowedModelFile(const std::filesystem::path& folder, const std::string& uri, std::string& error);

}  // namespace BundleTool
