/*
 * Looks up a parsed shader's properties, keywords and passes, and turns enabled keywords into a
 * program. The keywords become a bit mask through variantMask, and that mask with a pass index
 * selects the GLSL text, the label and the cached program handle. The first request for a
 * combination queues a creation command on the caller's stream; later ones on the same device
 * reuse the handle. The static functions forward to the process-wide ShaderGlobals and touch no
 * shader object.
 */
#include "platform/render/Shader.h"

#include "platform/render/ShaderGlobals.h"

namespace Platform {

const char* toString(ShaderPropertyType type) {
    switch (type) {
    case ShaderPropertyType::Float: return "Float";
    case ShaderPropertyType::Int: return "Int";
    case ShaderPropertyType::Vector: return "Vector";
    case ShaderPropertyType::Color: return "Color";
    case ShaderPropertyType::Matrix: return "Matrix";
    case ShaderPropertyType::Texture2D: return "Texture2D";
    case ShaderPropertyType::Cubemap: return "Cubemap";
    case ShaderPropertyType::Texture2DArray: return "Texture2DArray";
    case ShaderPropertyType::FloatArray: return "FloatArray";
    case ShaderPropertyType::VectorArray: return "VectorArray";
    }
    // Reached only by a value outside the enum. The names above are the same strings the parser
    // accepts as a property's type.
    return "?";
}

const Shader::Property* Shader::findProperty(int id) const {
    for (const auto& p : properties_)
        if (p.id == id) return &p;
    return nullptr;
}

int Shader::keywordIndex(std::string_view keyword) const {
    for (std::size_t i = 0; i < keywords_.size(); ++i)
        if (keywords_[i] == keyword) return static_cast<int>(i);
    return -1;
}

int Shader::findPass(std::string_view name) const {
    for (std::size_t i = 0; i < passes_.size(); ++i)
        if (passes_[i].name == name) return static_cast<int>(i);
    return -1;
}

// A pass with no LightMode tag is found under defaultLightMode, because the parser stores that
// name in it.
int Shader::findPassByLightMode(std::string_view lightMode) const {
    for (std::size_t i = 0; i < passes_.size(); ++i)
        if (passes_[i].lightMode == lightMode) return static_cast<int>(i);
    return -1;
}

// Order and duplicates in the list don't matter. With keywords MIX and FAST_MODE declared,
// enabling FAST_MODE alone gives index 1 and so mask 2.
std::uint64_t Shader::variantMask(const std::vector<std::string>& enabled) const {
    std::uint64_t mask = 0;
    for (const auto& k : enabled)
        if (const int i = keywordIndex(k); i >= 0) mask |= std::uint64_t(1) << i;
    return mask;
}

std::vector<std::string> Shader::variantKeywords(std::uint64_t mask) const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < keywords_.size(); ++i)
        if (mask & (std::uint64_t(1) << i)) out.push_back(keywords_[i]);
    return out;
}

std::string Shader::stageSource(int pass, bool fragment, std::uint64_t mask) const {
    const auto& p = passes_.at(pass);
    // GLSL wants the version line first, and the defines must precede the pass source so that its
    // #ifdef tests see them.
    std::string out = "#version 300 es\n";
    for (const auto& k : variantKeywords(mask)) out += "#define " + k + " 1\n";
    out += fragment ? p.fragmentSource : p.vertexSource;
    return out;
}

std::string Shader::variantLabel(int pass, std::uint64_t mask) const {
    std::string keywords;
    for (const auto& k : variantKeywords(mask)) keywords += (keywords.empty() ? "" : " ") + k;
    return "shader '" + name() + "' pass '" + passes_.at(pass).name + "' variant <" + keywords + ">";
}

Gfx::ProgramHandle Shader::program(Gfx::GfxDevice& device, std::vector<Gfx::GfxCommand>& stream, int pass, std::uint64_t mask) {
    // The low 8 bits hold the pass and the upper 56 the mask, which is why the parser caps both:
    // pass 2 with mask 5 gives 5 * 256 + 2 = 1282.
    const std::uint64_t key = (mask << 8) | static_cast<std::uint64_t>(pass);
    if (auto* entry = programs_.find(device, key)) return entry->handle;
    const auto label = variantLabel(pass, mask);
    auto handle = device.allocateProgram(label);
    stream.emplace_back(Gfx::cmd::CreateProgram{handle, stageSource(pass, false, mask), stageSource(pass, true, mask), label});
    // The handle is cached once its creation is queued, not once it is compiled, so the stream
    // must reach the device before commands that use the handle.
    programs_.add(device, key, handle, 0);
    return handle;
}

void Shader::setGlobalFloat(int id, float value) { ShaderGlobals::global().values().set(id, value); }
void Shader::setGlobalInt(int id, int value) { ShaderGlobals::global().values().set(id, value); }
void Shader::setGlobalVector(int id, const glm::vec4& value) { ShaderGlobals::global().values().set(id, value); }
void Shader::setGlobalColor(int id, const Color& value) { ShaderGlobals::global().values().set(id, value.toVec4()); }
void Shader::setGlobalMatrix(int id, const glm::mat4& value) { ShaderGlobals::global().values().set(id, value); }
void Shader::setGlobalTexture(int id, std::shared_ptr<Texture> texture) {
    ShaderGlobals::global().values().set(id, RenderTargetIdentifier(std::move(texture)));
}
void Shader::setGlobalFloatArray(int id, std::vector<float> values) { ShaderGlobals::global().values().set(id, std::move(values)); }
void Shader::setGlobalVectorArray(int id, std::vector<glm::vec4> values) {
    ShaderGlobals::global().values().set(id, std::move(values));
}
// An unset global reads as zero, so callers cannot tell it from one set to zero.
float Shader::getGlobalFloat(int id) { return ShaderGlobals::global().values().getFloat(id).value_or(0.0f); }
glm::vec4 Shader::getGlobalVector(int id) { return ShaderGlobals::global().values().getVector(id).value_or(glm::vec4(0.0f)); }
void Shader::enableKeyword(std::string_view keyword) { ShaderGlobals::global().enableKeyword(keyword); }
void Shader::disableKeyword(std::string_view keyword) { ShaderGlobals::global().disableKeyword(keyword); }
bool Shader::isKeywordEnabled(std::string_view keyword) { return ShaderGlobals::global().isKeywordEnabled(keyword); }

}  // namespace Platform
