#include "platform/render/RenderRegistration.h"

#include <fstream>
#include <sstream>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/serialize/ContentLibrary.h"
#include "platform/serialize/TypeRegistry.h"

namespace Platform {

void registerRenderTypes() {
    TypeRegistry::add<MeshRenderer>("MeshRenderer");
    TypeRegistry::add<Camera>("Camera");
    // A material in a data file names its shader file: {"shader": {"file": "../shaders/Lit.shader"}}.
    TypeRegistry::addAsset<Material>("Material", [] { return std::make_unique<Material>(nullptr); });
    ContentLibrary::addFileLoader(".shader", [](const std::filesystem::path& full, std::string& error) -> std::shared_ptr<Object> {
        std::ifstream in(full, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in && !in.eof()) {
            error = "cannot be read";
            return nullptr;
        }
        return Shader::parse(text.str(), full.filename().string(), error);
    });
}

}  // namespace Platform
