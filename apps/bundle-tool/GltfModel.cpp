#include "apps/bundle-tool/GltfModel.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace BundleTool {

namespace fs = std::filesystem;

namespace {

struct Confinement {
    fs::path folder;
    std::string error;
};

// tinygltf joins the base folder and the URI with '/'; strip the folder again to judge the URI itself.
// The first refusal is kept: tinygltf tries further search folders after the model's own.
bool confined(const std::string& joined, Confinement& c) {
    const std::string base = c.folder.string() + "/";
    std::string why;
    bool ok = joined.rfind(base, 0) == 0;
    if (!ok) why = "'" + joined + "' is outside the model folder";
    else ok = allowedModelFile(c.folder, joined.substr(base.size()), why);
    if (!ok && c.error.empty()) c.error = why;
    return ok;
}

bool fileExists(const std::string& path, void* user) {
    auto& c = *static_cast<Confinement*>(user);
    std::error_code ec;
    return confined(path, c) && fs::is_regular_file(path, ec);
}

std::string expandFilePath(const std::string& path, void*) { return path; }

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto& c = *static_cast<Confinement*>(user);
    if (!confined(path, c)) {
        if (err) *err += c.error;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (err) *err += "cannot read '" + path + "'";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed";
    return false;
}

// Keeps each image's encoded bytes (decoding happens when the bundle is read, with its limits).
bool keepImage(tinygltf::Image*, const int index, std::string* err, std::string*, int, int, const unsigned char* bytes, int size,
               void* user) {
    auto& images = *static_cast<std::vector<ModelImage>*>(user);
    if (index < 0 || size < 0) {
        if (err) *err += "bad image " + std::to_string(index);
        return false;
    }
    if (images.size() <= static_cast<std::size_t>(index)) images.resize(static_cast<std::size_t>(index) + 1);
    const auto* p = reinterpret_cast<const std::byte*>(bytes);
    images[static_cast<std::size_t>(index)].bytes.assign(p, p + size);
    return true;
}

// The bytes of accessor `index` as `components` values of `T` per element, checked against the buffer.
template <class T>
bool readAccessor(const tinygltf::Model& m, int index, int components, std::vector<T>& out, std::string& error) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
        error = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const auto& a = m.accessors[index];
    const int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (have != components) {
        error = "accessor " + std::to_string(index) + " has " + std::to_string(have) + " components, expected " + std::to_string(components);
        return false;
    }
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()) || a.sparse.isSparse) {
        error = "accessor " + std::to_string(index) + " has no plain buffer view";
        return false;
    }
    const auto& view = m.bufferViews[a.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) {
        error = "buffer view " + std::to_string(a.bufferView) + " names no buffer";
        return false;
    }
    const auto& buffer = m.buffers[view.buffer].data;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (componentSize <= 0) {
        error = "accessor " + std::to_string(index) + " has an unknown component type";
        return false;
    }
    const std::size_t element = static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components);
    const std::size_t stride = view.byteStride ? view.byteStride : element;
    const std::size_t start = view.byteOffset + a.byteOffset;
    if (a.count == 0 || stride < element || a.count > (std::numeric_limits<std::size_t>::max() - element) / stride ||
        view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset ||
        a.byteOffset + stride * (a.count - 1) + element > view.byteLength) {
        error = "accessor " + std::to_string(index) + " reaches past its buffer view";
        return false;
    }
    out.resize(a.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buffer.data() + start + i * stride;
        for (int k = 0; k < components; ++k, p += componentSize) {
            T value{};
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                    float f;
                    std::memcpy(&f, p, 4);
                    if (!std::isfinite(f)) {
                        error = "accessor " + std::to_string(index) + " holds a value that is not finite";
                        return false;
                    }
                    value = static_cast<T>(f);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: value = static_cast<T>(*p); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t u;
                    std::memcpy(&u, p, 2);
                    value = static_cast<T>(u);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    std::uint32_t u;
                    std::memcpy(&u, p, 4);
                    value = static_cast<T>(u);
                    break;
                }
                default:
                    error = "accessor " + std::to_string(index) + " has an unsupported component type";
                    return false;
            }
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(k)] = value;
        }
    }
    return true;
}

glm::vec3 mirror(glm::vec3 v) { return {-v.x, v.y, v.z}; }

bool convertMesh(const tinygltf::Model& m, int meshIndex, Model& model, std::string& error) {
    const auto& src = m.meshes[meshIndex];
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    std::vector<Platform::SubMeshDescriptor> subMeshes;
    std::vector<int> materials;
    bool anyNormals = false, anyUv = false;
    for (std::size_t p = 0; p < src.primitives.size(); ++p) {
        const auto& prim = src.primitives[p];
        const std::string where = "mesh '" + src.name + "' primitive " + std::to_string(p) + ": ";
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
            error = where + "only triangles are packed";
            return false;
        }
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) {
            error = where + "no POSITION";
            return false;
        }
        std::vector<float> values;
        if (!readAccessor(m, pos->second, 3, values, error)) return (error = where + error), false;
        const std::size_t base = positions.size();
        const std::size_t count = values.size() / 3;
        for (std::size_t i = 0; i < count; ++i) positions.push_back(mirror({values[3 * i], values[3 * i + 1], values[3 * i + 2]}));
        normals.resize(positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
        uvs.resize(positions.size(), glm::vec2(0.0f));
        if (auto n = prim.attributes.find("NORMAL"); n != prim.attributes.end()) {
            if (!readAccessor(m, n->second, 3, values, error) || values.size() != count * 3)
                return (error = where + (error.empty() ? "NORMAL count differs from POSITION" : error)), false;
            for (std::size_t i = 0; i < count; ++i) normals[base + i] = mirror({values[3 * i], values[3 * i + 1], values[3 * i + 2]});
            anyNormals = true;
        }
        if (auto t = prim.attributes.find("TEXCOORD_0"); t != prim.attributes.end()) {
            if (!readAccessor(m, t->second, 2, values, error) || values.size() != count * 2)
                return (error = where + (error.empty() ? "TEXCOORD_0 count differs from POSITION" : error)), false;
            // glTF's v runs down the image; ours runs up.
            for (std::size_t i = 0; i < count; ++i) uvs[base + i] = {values[2 * i], 1.0f - values[2 * i + 1]};
            anyUv = true;
        }
        std::vector<std::uint32_t> local;
        if (prim.indices >= 0) {
            if (!readAccessor(m, prim.indices, 1, local, error)) return (error = where + error), false;
        } else {
            for (std::size_t i = 0; i < count; ++i) local.push_back(static_cast<std::uint32_t>(i));
        }
        if (local.size() % 3 != 0) {
            error = where + "index count is not a multiple of 3";
            return false;
        }
        const int start = static_cast<int>(indices.size());
        for (std::size_t i = 0; i < local.size(); i += 3) {
            // Front faces have (b - a) x (c - a) along their outward normal, in glTF and here alike;
            // mirroring X turns that product inwards, so the triangle's order is reversed.
            for (std::size_t k : {std::size_t{0}, std::size_t{2}, std::size_t{1}}) {
                if (local[i + k] >= count) {
                    error = where + "index " + std::to_string(local[i + k]) + " is outside its " + std::to_string(count) + " vertices";
                    return false;
                }
                indices.push_back(static_cast<std::uint32_t>(base) + local[i + k]);
            }
        }
        subMeshes.push_back({start, static_cast<int>(local.size())});
        materials.push_back(prim.material >= 0 && prim.material < static_cast<int>(m.materials.size()) ? prim.material : -1);
    }
    auto mesh = std::make_shared<Platform::Mesh>(src.name.empty() ? "Mesh" + std::to_string(meshIndex) : src.name);
    mesh->setVertices(std::move(positions));
    if (anyNormals) mesh->setNormals(std::move(normals));
    if (anyUv) mesh->setUV(std::move(uvs));
    mesh->setIndices(std::move(indices), std::move(subMeshes));
    model.meshes.push_back(std::move(mesh));
    model.meshMaterials.push_back(std::move(materials));
    return true;
}

}  // namespace

bool allowedModelFile(const fs::path& folder, const std::string& uri, std::string& error) {
    const fs::path rel(uri);
    if (uri.empty() || rel.is_absolute() || uri.front() == '/' || uri.find('\\') != std::string::npos) {
        error = "'" + uri + "': only paths inside the folder may be read";
        return false;
    }
    if (uri.find(':') != std::string::npos) {
        error = "'" + uri + "': no URI scheme but data: may be used";
        return false;
    }
    for (const auto& part : rel)
        if (part == "..") {
            error = "'" + uri + "': \"..\" may not be used";
            return false;
        }
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(folder, ec);
    const fs::path target = fs::weakly_canonical(folder / rel, ec);
    const auto [end, _] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (ec || end != root.end()) {
        error = "'" + uri + "' leads outside the folder";
        return false;
    }
    return true;
}

bool loadGltf(const fs::path& file, Model& model, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read '" + file.string() + "'";
        return false;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Confinement confinement{fs::absolute(file).parent_path().lexically_normal(), {}};
    std::string folder = confinement.folder.string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    confinement.folder = folder;

    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(tinygltf::FsCallbacks{&fileExists, &expandFilePath, &readWholeFile, &writeWholeFile, &confinement});
    loader.SetImageLoader(&keepImage, &model.images);
    tinygltf::Model m;
    std::string err, warn;
    const bool binary = file.extension() == ".glb";
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool ok = binary ? loader.LoadBinaryFromMemory(&m, &err, &warn, data, static_cast<unsigned>(bytes.size()), folder)
                           : loader.LoadASCIIFromString(&m, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()), folder);
    if (!ok) {
        error = file.string() + ": " + (confinement.error.empty() ? err : confinement.error);
        return false;
    }

    model.images.resize(m.images.size());
    for (std::size_t i = 0; i < m.images.size(); ++i)
        model.images[i].name = m.images[i].name.empty() ? "Image" + std::to_string(i) : m.images[i].name;
    for (std::size_t i = 0; i < m.meshes.size(); ++i)
        if (!convertMesh(m, static_cast<int>(i), model, error)) return (error = file.string() + ": " + error), false;
    for (const auto& mat : m.materials) {
        ModelMaterial out;
        out.name = mat.name;
        const auto& pbr = mat.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            out.baseColor = {pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2], pbr.baseColorFactor[3]};
        out.metallic = static_cast<float>(pbr.metallicFactor);
        out.roughness = static_cast<float>(pbr.roughnessFactor);
        if (mat.emissiveFactor.size() == 3) out.emissive = {mat.emissiveFactor[0], mat.emissiveFactor[1], mat.emissiveFactor[2]};
        const int texture = pbr.baseColorTexture.index;
        if (texture >= 0) {
            const int source = texture < static_cast<int>(m.textures.size()) ? m.textures[texture].source : -1;
            if (source < 0 || source >= static_cast<int>(m.images.size())) {
                error = file.string() + ": material '" + mat.name + "' names a texture without an image";
                return false;
            }
            out.baseColorImage = source;
        }
        model.materials.push_back(std::move(out));
    }
    const int nodeCount = static_cast<int>(m.nodes.size());
    std::vector<int> parents(m.nodes.size(), -1);
    for (int i = 0; i < nodeCount; ++i) {
        const auto& src = m.nodes[i];
        ModelNode node;
        node.name = src.name.empty() ? "Node" + std::to_string(i) : src.name;
        if (src.matrix.size() == 16) {
            glm::dmat4 matrix = glm::make_mat4(src.matrix.data());
            glm::dvec3 scale, translation, skew;
            glm::dquat rotation;
            glm::dvec4 perspective;
            glm::decompose(matrix, scale, rotation, translation, skew, perspective);
            node.position = glm::vec3(translation);
            node.rotation = glm::quat(rotation);
            node.scale = glm::vec3(scale);
        } else {
            if (src.translation.size() == 3) node.position = {src.translation[0], src.translation[1], src.translation[2]};
            if (src.rotation.size() == 4)
                node.rotation = glm::quat(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                                          static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2]));
            if (src.scale.size() == 3) node.scale = {src.scale[0], src.scale[1], src.scale[2]};
        }
        // Mirroring X: positions flip x, rotations flip their y and z axes.
        node.position = mirror(node.position);
        node.rotation = glm::quat(node.rotation.w, node.rotation.x, -node.rotation.y, -node.rotation.z);
        node.mesh = src.mesh >= 0 && src.mesh < static_cast<int>(m.meshes.size()) ? src.mesh : -1;
        for (int child : src.children) {
            if (child < 0 || child >= nodeCount || parents[child] != -1 || child == i) {
                error = file.string() + ": node " + std::to_string(i) + " has a bad child " + std::to_string(child);
                return false;
            }
            parents[child] = i;
            node.children.push_back(child);
        }
        model.nodes.push_back(std::move(node));
    }
    // A cycle leaves some node without a way to a root.
    for (int i = 0; i < nodeCount; ++i) {
        int steps = 0;
        for (int p = i; p != -1; p = parents[p])
            if (++steps > nodeCount) {
                error = file.string() + ": the node hierarchy has a cycle";
                return false;
            }
    }
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : (m.scenes.empty() ? -1 : 0);
    if (sceneIndex >= 0 && sceneIndex < static_cast<int>(m.scenes.size())) {
        for (int root : m.scenes[sceneIndex].nodes)
            if (root >= 0 && root < nodeCount && parents[root] == -1) model.roots.push_back(root);
    } else {
        for (int i = 0; i < nodeCount; ++i)
            if (parents[i] == -1) model.roots.push_back(i);
    }
    return true;
}

}  // namespace BundleTool
