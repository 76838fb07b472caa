#pragma once
// A shader as authored in content/shaders/NAME.shader (format in docs/RENDERING.md): its name, declared
// properties with type and default, declared keywords, render queue and passes. Each pass carries its
// tags (LightMode selects it), fixed-function state and GLSL ES 3.00 stages. A set of enabled keywords
// picks a program variant, compiled on a device the first time a draw needs it; compile and link errors
// are logged with the shader, pass and variant. Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/render/DeviceResources.h"
#include "platform/render/PropertySheet.h"

namespace Platform {

class Texture;

enum class ShaderPropertyType { Float, Int, Vector, Color, Matrix, Texture2D, Cubemap, Texture2DArray, FloatArray, VectorArray };
const char* toString(ShaderPropertyType type);

// GLSL types of the uniforms a pass declares; samplers are bound as textures.
enum class UniformType { Float, Int, Vec2, Vec3, Vec4, Mat3, Mat4, Sampler2D, SamplerCube, Sampler2DArray };

// Render queue values.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int GeometryLast = 2500;  // the last opaque queue
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

// The pass tag a pass gets when it names no LightMode.
inline constexpr const char* defaultLightMode = "SRPDefaultUnlit";

class Shader final : public Object {
public:
    struct Property {
        std::string name;
        int id = -1;
        ShaderPropertyType type = ShaderPropertyType::Float;
        PropertyValue defaultValue;
        std::string defaultTexture;  // "white", "black", "gray", "bump" for texture properties
    };
    struct Uniform {
        int id = -1;
        UniformType type = UniformType::Float;
        int arraySize = 0;  // 0: not an array
    };
    struct Pass {
        std::string name;
        std::map<std::string, std::string> tags;
        std::string lightMode;
        Gfx::RenderState state;
        std::string vertexSource;    // without the version line and variant defines
        std::string fragmentSource;
        std::vector<Uniform> uniforms;  // non-sampler uniforms of both stages
        std::vector<Uniform> samplers;
    };

    // Parses the text of a .shader file; `origin` names it in errors. Returns nullptr and sets `error`
    // ("sky.shader: passes[0].blend: unknown blend factor 'SrcAlpa'") on failure.
    static std::shared_ptr<Shader> parse(std::string_view text, const std::string& origin, std::string& error);
    // Reads and parses a file; failures are logged and return nullptr.
    static std::shared_ptr<Shader> loadFile(const std::filesystem::path& path);

    std::string typeName() const override { return "Shader"; }

    int renderQueue() const { return renderQueue_; }
    const std::vector<Property>& properties() const { return properties_; }
    const Property* findProperty(int id) const;
    const std::vector<std::string>& keywords() const { return keywords_; }
    // Index into keywords(), or -1.
    int keywordIndex(std::string_view keyword) const;
    const std::vector<Pass>& passes() const { return passes_; }
    int passCount() const { return static_cast<int>(passes_.size()); }
    // First pass named `name`, or -1.
    int findPass(std::string_view name) const;
    // First pass whose LightMode is `lightMode`, or -1.
    int findPassByLightMode(std::string_view lightMode) const;

    // Bit i set: keywords()[i] is on. Names the shader does not declare are ignored.
    std::uint64_t variantMask(const std::vector<std::string>& enabledKeywords) const;
    std::vector<std::string> variantKeywords(std::uint64_t mask) const;
    // Full GLSL ES 3.00 source of one stage of a variant: version line, keyword defines, then the pass
    // source, with #line directives that point back into the .shader file.
    std::string stageSource(int pass, bool fragment, std::uint64_t mask) const;
    // "Showroom/Lit" pass 'ForwardBase' variant <MIX FAST_MODE>
    std::string variantLabel(int pass, std::uint64_t mask) const;

    // The process-wide globals (ShaderGlobals::global()), for code outside command buffers.
    static void setGlobalFloat(int id, float value);
    static void setGlobalInt(int id, int value);
    static void setGlobalVector(int id, const glm::vec4& value);
    static void setGlobalColor(int id, const Color& value);
    static void setGlobalMatrix(int id, const glm::mat4& value);
    static void setGlobalTexture(int id, std::shared_ptr<Texture> texture);
    static void setGlobalFloatArray(int id, std::vector<float> values);
    static void setGlobalVectorArray(int id, std::vector<glm::vec4> values);
    static float getGlobalFloat(int id);
    static glm::vec4 getGlobalVector(int id);
    static void enableKeyword(std::string_view keyword);
    static void disableKeyword(std::string_view keyword);
    static bool isKeywordEnabled(std::string_view keyword);

    // The program of a variant on `device`, created (appending to `stream`) on first use.
    Gfx::ProgramHandle program(Gfx::GfxDevice& device, std::vector<Gfx::GfxCommand>& stream, int pass, std::uint64_t mask);

private:
    Shader() = default;

    int renderQueue_ = RenderQueue::Geometry;
    std::vector<Property> properties_;
    std::vector<std::string> keywords_;
    std::vector<Pass> passes_;
    DeviceResources<Gfx::ProgramHandle> programs_;
};

}  // namespace Platform
