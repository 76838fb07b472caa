/*
 * Opens one bundle and writes a plain text listing of it in two passes. The first walks the
 * manifest by index, loads each asset and describes it by its runtime type; prefabs that loaded
 * are kept aside. The second prints the object tree of those prefabs, so the trees come after the
 * whole asset list. The tool's types are registered and the shader lookup is set before the bundle
 * is opened and its assets are loaded.
 */
#include "apps/bundle-tool/Inspect.h"

#include <functional>

#include "apps/bundle-tool/ToolRegistration.h"
#include "showroom/controller/IVersion.h"
#include "platform/assets/AssetBundleSet.h"
#include "platform/core/ModuleConfig.h"
#include "platform/core/Transform.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/serialize/Prefab.h"

namespace BundleTool {

namespace {

// Tries one type after another by cast and returns at the first match; an object that matches none
// is described by its type name alone.
std::string describe(const Platform::Object& object) {
    if (auto* mesh = dynamic_cast<const Platform::Mesh*>(&object))
        return std::to_string(mesh->vertexCount()) + " vertices, " + std::to_string(mesh->subMeshCount()) + " submeshes";
    if (auto* texture = dynamic_cast<const Platform::Texture2D*>(&object))
        return std::to_string(texture->width()) + "x" + std::to_string(texture->height()) + " pixels";
    if (auto* cube = dynamic_cast<const Platform::Cubemap*>(&object)) return "faces of " + std::to_string(cube->width()) + " pixels";
    if (auto* material = dynamic_cast<const Platform::Material*>(&object))
        return "shader " + (material->shader() ? material->shader()->name() : std::string("none"));
    if (auto* prefab = dynamic_cast<const Platform::Prefab*>(&object)) {
        std::size_t objects = 0;
        // A std::function rather than auto, because the lambda calls itself by name through the
        // captured reference. The root counts too, so a prefab without children reports 1 object.
        std::function<void(const Platform::SceneObject&)> count = [&](const Platform::SceneObject& o) {
            ++objects;
            for (const auto& child : o.children()) count(*child);
        };
        count(prefab->root());
        std::string text = "root " + prefab->root().name() + ", " + std::to_string(objects) + " objects";
        // Looks at the root's own components, not at those of its children, and adds one version
        // text for each match.
        for (const auto& c : prefab->root().components())
            if (auto* v = dynamic_cast<const Controller::IVersion*>(c.get())) text += ", version " + v->getVersionName();
        return text;
    }
    if (auto* version = dynamic_cast<const Controller::IVersion*>(&object)) return "version " + version->getVersionName();
    return object.typeName();
}

// Prints the object, then its children one level deeper. The indent is depth * 2 + 2 spaces: 2 for
// the root, 6 at depth 2. Transforms are left out of the component list, and an object with
// nothing else gets no brackets.
void tree(const Platform::SceneObject& object, int depth, std::ostream& out) {
    out << std::string(static_cast<std::size_t>(depth) * 2 + 2, ' ') << object.name();
    std::string components;
    for (const auto& c : object.components())
        if (!dynamic_cast<const Platform::Transform*>(c.get())) components += (components.empty() ? "" : ", ") + c->typeName();
    if (!components.empty()) out << " [" << components << "]";
    out << "\n";
    for (const auto& child : object.children()) tree(*child, depth + 1, out);
}

}  // namespace

bool inspect(const std::filesystem::path& file, std::ostream& out) {
    registerToolTypes();
    Platform::AssetBundleSet set;
    set.setShaderLookup(Platform::shaderFolderLookup(Platform::ModuleConfig::findContentFolder() / "shaders"));
    std::string error;
    Platform::AssetBundle* bundle = set.openFile(file, error);
    if (!bundle) {
        out << "error: " << error << "\n";
        return false;
    }
    out << "bundle " << bundle->bundleName() << " (" << file.filename().string() << "): " << bundle->manifest().size() << " assets\n";
    bool ok = true;
    std::vector<std::shared_ptr<Platform::Prefab>> prefabs;
    for (std::size_t i = 0; i < bundle->manifest().size(); ++i) {
        const auto& asset = bundle->manifest()[i];
        // No line end yet: either the error or the description below finishes this line.
        out << "  " << i << " " << asset.name << " : " << asset.type << " (" << asset.entry << ")";
        auto object = bundle->loadAssetAt(i, error);
        if (!object) {
            out << " error: " << error << "\n";
            ok = false;
            // One unreadable asset doesn't end the listing; `ok` remembers it for the answer.
            continue;
        }
        out << " " << describe(*object) << "\n";
        if (auto prefab = std::dynamic_pointer_cast<Platform::Prefab>(object)) prefabs.push_back(prefab);
    }
    for (const auto& prefab : prefabs) {
        out << "prefab " << prefab->root().name() << ":\n";
        tree(prefab->root(), 0, out);
    }
    return ok;
}

}  // namespace BundleTool
