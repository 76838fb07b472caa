/*
 * Turns a model's material into the JSON entry for one of three shaders (glass, paint or standard)
 * and writes what was kept, dropped or approximated to the report. mappedMaterial picks the shader
 * and runs the matching Mapper method, which fills `entry` with colours, floats, textures and
 * keywords. Textures go through a callback that names the packed asset or says why there is none.
 * The notes are appended while the mapping runs, and the material's own heading is then inserted
 * in front of them.
 */
#include "apps/bundle-tool/MaterialMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace BundleTool {

using Json = nlohmann::json;

namespace {

Json rgba(glm::vec4 c) { return {c.r, c.g, c.b, c.a}; }

// A number as a short text: 0.5, 1, 0.04.
std::string num(float v) {
    // %g gives at most six significant digits and switches to an exponent for extreme values, so
    // any float fits in the 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Rec. 709 weights for linear colour. They add up to 1, so a grey keeps its value: (0.5, 0.5, 0.5)
// gives 0.5.
float luminance(glm::vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Holds references to the material, the callback and the report, so it must not outlive the
// mappedMaterial call that makes it. It is filled there by position: keep the field order and that
// initialiser in step.
struct Mapper {
    const ModelMaterial& m;
    const TextureAssetFor& textureAsset;
    std::vector<std::string>& report;
    Json entry;
    std::string name;

    // The indent sets a note under its material's heading line.
    void note(const std::string& line) { report.push_back("  " + line); }

    // Binds `slot` to `property` with its uv rows; false when the image is not packed.
    bool bind(const TextureSlot& slot, const std::string& property, bool linear, const char* role) {
        // An empty slot is no loss, so it returns false without a note; a refused image below gets
        // one.
        if (!slot.used()) return false;
        std::string why;
        const std::string asset = textureAsset(slot.image, linear, why);
        if (asset.empty()) {
            note(std::string(role) + " texture dropped: " + why);
            return false;
        }
        glm::vec3 u, v;
        slot.rows(u, v);
        entry["textures"][property] = asset;
        // The fourth number of the first row tells the uv set: 1 for set 1, 0 for anything else. A
        // slot asking for set 2 is therefore read from set 0, and the report says so.
        entry["vectors"][property + "_UVX"] = {u.x, u.y, u.z, slot.texCoord == 1 ? 1.0f : 0.0f};
        entry["vectors"][property + "_UVY"] = {v.x, v.y, v.z, 0.0f};
        std::string how = std::string(role) + " texture '" + asset + "' kept (" + (linear ? "linear" : "sRGB");
        if (slot.texCoord == 1) how += ", uv set 1";
        if (slot.texCoord > 1) how += ", uv set " + std::to_string(slot.texCoord) + " read as set 0: only two are packed";
        // Compared exactly with the slot's defaults, which are the identity transform.
        if (slot.rotation != 0.0f || slot.scale != glm::vec2(1.0f) || slot.offset != glm::vec2(0.0f)) how += ", transformed";
        note(how + ")");
        return true;
    }

    void dropped(const TextureSlot& slot, const char* role, const char* shader) {
        if (slot.used()) note(std::string(role) + " texture dropped: " + shader + " has no slot for it");
    }

    // Folds blending and transmission into the single alpha of `_Color`. Of the textures it binds
    // the base colour; the other four slots are reported as dropped if used.
    void glass() {
        entry["shader"] = kGlassShader;
        // The scene behind shows through by 1 - alpha: by the base colour's alpha when blended, by the
        // transmitted share (tinted by the base colour and the volume's attenuation, as a grey level) when
        // transmissive.
        const float blended = m.alphaMode == AlphaMode::Blend ? m.baseColor.a : 1.0f;
        // For example, an opaque white material with transmission 0.9 and white attenuation lets
        // 0.9 through and gets alpha 0.1; with a base colour of 0.5 grey, 0.45 passes and alpha is
        // 0.55. Blended at alpha 0.4 without transmission, it stays 0.4.
        const float through = m.transmission * luminance(glm::vec3(m.baseColor) * m.attenuationColor);
        const float alpha = std::clamp(blended * (1.0f - through), 0.0f, 1.0f);
        entry["colors"]["_Color"] = rgba({glm::vec3(m.baseColor), alpha});
        entry["floats"]["_Smoothness"] = 1.0f - m.roughness;
        // Transmitted light only tints what is behind; a blended layer scatters light of its own.
        if (m.transmission > 0.0f) entry["floats"]["_Transmission"] = std::clamp(m.transmission, 0.0f, 1.0f);
        bind(m.baseColorTexture, "_MainTex", false, "base colour");
        for (const auto& [slot, role] : {std::pair{&m.metallicRoughnessTexture, "metallic-roughness"}, std::pair{&m.normalTexture, "normal"},
                                         std::pair{&m.occlusionTexture, "occlusion"}, std::pair{&m.emissiveTexture, "emissive"}})
            dropped(*slot, role, kGlassShader);
        // Small differences pass in silence: 1.52 is within the tolerance, 1.33 is noted.
        if (std::abs(m.ior - 1.5f) > 0.05f) note("KHR_materials_ior " + num(m.ior) + " drawn as 1.5: the glass reflects as common glass");
        if (m.transmission > 0.0f && m.attenuationColor != glm::vec3(1.0f))
            note("KHR_materials_volume: the attenuation colour dims the scene behind as a grey level, without its hue");
        // A metallic of 1 gets no note: it is also ModelMaterial's default, so it can't be told
        // from a value that was never set.
        if (m.metallic > 0.0f && m.metallic < 1.0f) note("metallic " + num(m.metallic) + " ignored: glass is a dielectric");
    }

    // The coat's roughness is turned into smoothness like the base layer's, so 0.1 becomes 0.9.
    // Only the base colour has a texture slot here.
    void paint() {
        entry["shader"] = kPaintShader;
        entry["colors"]["_Color"] = rgba(m.baseColor);
        entry["floats"]["_Metallic"] = m.metallic;
        entry["floats"]["_Smoothness"] = 1.0f - m.roughness;
        entry["floats"]["_ClearCoat"] = m.clearcoat;
        entry["floats"]["_ClearCoatSmoothness"] = 1.0f - m.clearcoatRoughness;
        bind(m.baseColorTexture, "_MainTex", false, "base colour");
        for (const auto& [slot, role] : {std::pair{&m.metallicRoughnessTexture, "metallic-roughness"}, std::pair{&m.normalTexture, "normal"},
                                         std::pair{&m.occlusionTexture, "occlusion"}, std::pair{&m.emissiveTexture, "emissive"}})
            dropped(*slot, role, kPaintShader);
        // This covers the emissive factor; an emissive texture was already reported by the loop
        // above.
        if (m.emissive != glm::vec3(0.0f)) note("emission dropped: the paint does not glow");
        if (m.doubleSided) note("drawn single-sided: the paint culls back faces");
    }

    void standard() {
        entry["shader"] = kStandardShader;
        entry["colors"]["_Color"] = rgba(m.baseColor);
        entry["floats"]["_Metallic"] = m.metallic;
        entry["floats"]["_Smoothness"] = 1.0f - m.roughness;
        entry["floats"]["_DoubleSided"] = m.doubleSided ? 1.0f : 0.0f;
        bind(m.baseColorTexture, "_MainTex", false, "base colour");
        // Maps that hold data rather than colour (metallic-roughness, normal, occlusion) are asked
        // for as linear; base colour and emissive as sRGB.
        bind(m.metallicRoughnessTexture, "_MetallicGlossMap", true, "metallic-roughness");
        // Scale and keyword are written only if the map was really bound, so a dropped image
        // doesn't leave the shader variant on without its texture.
        if (bind(m.normalTexture, "_BumpMap", true, "normal")) {
            entry["floats"]["_BumpScale"] = m.normalTexture.amount;
            // The first push_back turns the missing value into an array; a material that needs no
            // keyword has no `keywords` key at all.
            entry["keywords"].push_back("NORMALMAP");
        }
        if (bind(m.occlusionTexture, "_OcclusionMap", true, "occlusion")) entry["floats"]["_OcclusionStrength"] = m.occlusionTexture.amount;
        // Bound in a statement of its own: inside the condition below, a non-zero emissive factor
        // would short-circuit the call and the map would never be bound.
        const bool glowMap = bind(m.emissiveTexture, "_EmissionMap", false, "emissive");
        if (m.emissive != glm::vec3(0.0f) || glowMap) {
            entry["colors"]["_EmissionColor"] = rgba({m.emissive, 1.0f});
            entry["keywords"].push_back("EMISSION");
        }
        if (m.alphaMode == AlphaMode::Mask) {
            entry["floats"]["_Cutoff"] = m.alphaCutoff;
            entry["keywords"].push_back("ALPHATEST_ON");
        }
        if (m.sheenColor != glm::vec3(0.0f)) {
            entry["colors"]["_SheenColor"] = rgba({m.sheenColor, 1.0f});
            note("KHR_materials_sheen drawn as a rim sheen of its colour (its roughness is not read)");
        }
    }
};

}  // namespace

// Glass is tested first, so a blended material with a clear coat becomes glass, not paint. An
// alpha-masked one with a clear coat becomes paint, and its mask is reported as not shown.
Json mappedMaterial(const ModelMaterial& m, const TextureAssetFor& textureAsset, std::vector<std::string>& report) {
    Mapper mapper{m, textureAsset, report, Json::object(), m.name};
    // An index rather than an iterator, since the notes pushed meanwhile may reallocate the
    // vector.
    const std::size_t head = report.size();
    if (m.transmission > 0.0f || m.alphaMode == AlphaMode::Blend) mapper.glass();
    else if (m.clearcoat > 0.0f) mapper.paint();
    else mapper.standard();
    std::string line = "material '" + m.name + "' -> " + mapper.entry["shader"].get<std::string>();
    if (m.alphaMode == AlphaMode::Blend) line += " (alpha BLEND)";
    else if (m.transmission > 0.0f) line += " (transmission " + num(m.transmission) + ")";
    else if (m.clearcoat > 0.0f) line += " (clear coat " + num(m.clearcoat) + ")";
    else if (m.alphaMode == AlphaMode::Mask) line += " (alpha MASK, cut-off " + num(m.alphaCutoff) + ")";
    // The heading needs the shader chosen above, so it is written late and moved ahead of the
    // notes: with 5 lines before the call and 3 notes added, it lands at index 5 and the notes
    // follow from 6.
    report.insert(report.begin() + static_cast<std::ptrdiff_t>(head), line);
    if (m.vertexColors && mapper.entry["shader"] != kStandardShader) report.push_back("  vertex colours not shown by this shader");
    if (m.alphaMode == AlphaMode::Mask && mapper.entry["shader"] != kStandardShader) report.push_back("  alpha MASK not shown by this shader");
    // Lists the extensions that the mapping or the reader takes into account; any other name the
    // material carries is reported as ignored.
    for (const auto& e : m.extensions)
        if (e != "KHR_materials_clearcoat" && e != "KHR_materials_transmission" && e != "KHR_materials_ior" && e != "KHR_materials_volume" &&
            e != "KHR_materials_sheen" && e != "KHR_materials_emissive_strength")
            report.push_back("  " + e + " ignored");
    return mapper.entry;
}

}  // namespace BundleTool
