// Reading the .shader format: a JSON header (name, queue, properties, keywords, passes) followed by
// named GLSL blocks, each opened by a line "@@ name". Passes name the blocks of their stages and the
// blocks included before them.

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/PropertyId.h"
#include "platform/render/Shader.h"

namespace Platform {
namespace {

using nlohmann::json;

// The keyword mask shares a 64-bit key with the pass index (8 bits).
constexpr std::size_t maxKeywords = 56;

// Carries a finished message from the helpers out to Shader::parse, which catches it and turns it
// into the error string, so no helper needs to return a status.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Block {
    std::string text;
    int firstLine = 1;  // file line of the block's first text line
};

// Being noreturn lets pick end in a call to it without a return value. The first argument is a
// path such as "sky.shader: passes[0].blend" that callers extend as they go deeper.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw ParseError(where + ": " + what); }

// Rejects misspelled keys, which would otherwise be ignored and leave a default in force. It
// doesn't demand that a key is present; callers test for the required ones.
void onlyKeys(const json& object, const std::string& where, std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) fail(where, "unknown key '" + key + "'");
    }
}

std::string str(const json& j, const std::string& where) {
    if (!j.is_string()) fail(where, "expected a string");
    return j.get<std::string>();
}

float num(const json& j, const std::string& where) {
    if (!j.is_number()) fail(where, "expected a number");
    return j.get<float>();
}

// The last parameter is the fourth component for a three-number array; a fourth number replaces
// it. Color defaults pass 1, so [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1), while vectors pass 0.
glm::vec4 vec(const json& j, const std::string& where, float w) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) fail(where, "expected 3 or 4 numbers");
    glm::vec4 v(0.0f, 0.0f, 0.0f, w);
    for (std::size_t i = 0; i < j.size(); ++i) v[static_cast<int>(i)] = num(j[i], where);
    return v;
}

// Maps a string to its enum value through a name table, comparing exactly and with case. N is
// deduced from the table, and the last parameter only words the error, as in "unknown blend factor
// 'SrcAlpa'".
template <class E, std::size_t N>
E pick(const json& j, const std::string& where, const std::pair<const char*, E> (&names)[N], const char* what) {
    const auto s = str(j, where);
    for (const auto& [n, e] : names)
        if (s == n) return e;
    fail(where, std::string("unknown ") + what + " '" + s + "'");
}

constexpr std::pair<const char*, ShaderPropertyType> propertyTypes[] = {
    {"Float", ShaderPropertyType::Float},         {"Int", ShaderPropertyType::Int},
    {"Vector", ShaderPropertyType::Vector},       {"Color", ShaderPropertyType::Color},
    {"Matrix", ShaderPropertyType::Matrix},       {"Texture2D", ShaderPropertyType::Texture2D},
    {"Cubemap", ShaderPropertyType::Cubemap},     {"Texture2DArray", ShaderPropertyType::Texture2DArray},
    {"FloatArray", ShaderPropertyType::FloatArray}, {"VectorArray", ShaderPropertyType::VectorArray},
};
constexpr std::pair<const char*, Gfx::BlendFactor> blendFactors[] = {
    {"Zero", Gfx::BlendFactor::Zero},
    {"One", Gfx::BlendFactor::One},
    {"SrcColor", Gfx::BlendFactor::SrcColor},
    {"OneMinusSrcColor", Gfx::BlendFactor::OneMinusSrcColor},
    {"SrcAlpha", Gfx::BlendFactor::SrcAlpha},
    {"OneMinusSrcAlpha", Gfx::BlendFactor::OneMinusSrcAlpha},
    {"DstColor", Gfx::BlendFactor::DstColor},
    {"OneMinusDstColor", Gfx::BlendFactor::OneMinusDstColor},
    {"DstAlpha", Gfx::BlendFactor::DstAlpha},
    {"OneMinusDstAlpha", Gfx::BlendFactor::OneMinusDstAlpha},
};
constexpr std::pair<const char*, Gfx::BlendOp> blendOps[] = {
    {"Add", Gfx::BlendOp::Add}, {"Sub", Gfx::BlendOp::Subtract}, {"RevSub", Gfx::BlendOp::ReverseSubtract},
    {"Min", Gfx::BlendOp::Min}, {"Max", Gfx::BlendOp::Max},
};
// Off and Always give the same function: the depth test passes for each fragment, while depth
// writes remain under zWrite.
constexpr std::pair<const char*, Gfx::CompareFunc> compareFuncs[] = {
    {"Never", Gfx::CompareFunc::Never},     {"Less", Gfx::CompareFunc::Less},
    {"Equal", Gfx::CompareFunc::Equal},     {"LEqual", Gfx::CompareFunc::LessEqual},
    {"Greater", Gfx::CompareFunc::Greater}, {"NotEqual", Gfx::CompareFunc::NotEqual},
    {"GEqual", Gfx::CompareFunc::GreaterEqual}, {"Always", Gfx::CompareFunc::Always},
    {"Off", Gfx::CompareFunc::Always},
};
constexpr std::pair<const char*, Gfx::CullMode> cullModes[] = {
    {"Back", Gfx::CullMode::Back}, {"Front", Gfx::CullMode::Front}, {"Off", Gfx::CullMode::Off}};

// An integer is taken as it stands, so a shader can sit between the named queues, for example at
// 2100. A string must match one of the names; forms such as "Geometry+100" are rejected.
int parseQueue(const json& j, const std::string& where) {
    if (j.is_number_integer()) return j.get<int>();
    constexpr std::pair<const char*, int> queues[] = {{"Background", RenderQueue::Background},
                                                      {"Geometry", RenderQueue::Geometry},
                                                      {"AlphaTest", RenderQueue::AlphaTest},
                                                      {"Transparent", RenderQueue::Transparent},
                                                      {"Overlay", RenderQueue::Overlay}};
    return pick(j, where, queues, "queue");
}

// Reads the type before the default, because the type decides which JSON shape the default may
// have and which C++ type goes into defaultValue.
Shader::Property parseProperty(const json& j, const std::string& where) {
    if (!j.is_object()) fail(where, "expected an object");
    onlyKeys(j, where, {"name", "type", "default"});
    Shader::Property p;
    if (!j.contains("name")) fail(where, "missing 'name'");
    if (!j.contains("type")) fail(where, "missing 'type'");
    p.name = str(j["name"], where + ".name");
    p.id = PropertyId::of(p.name);
    p.type = pick(j["type"], where + ".type", propertyTypes, "property type");
    // A missing default and an explicit null both end up as JSON null, so the cases below test
    // only for null.
    const json def = j.contains("default") ? j["default"] : json();
    const auto dw = where + ".default";
    switch (p.type) {
    case ShaderPropertyType::Float: p.defaultValue = def.is_null() ? 0.0f : num(def, dw); break;
    case ShaderPropertyType::Int:
        // Without this check get<int> would quietly cut 1.5 down to 1.
        if (!def.is_null() && !def.is_number_integer()) fail(dw, "expected an integer");
        p.defaultValue = def.is_null() ? 0 : def.get<int>();
        break;
    case ShaderPropertyType::Vector: p.defaultValue = def.is_null() ? glm::vec4(0.0f) : vec(def, dw, 0.0f); break;
    case ShaderPropertyType::Color: p.defaultValue = def.is_null() ? glm::vec4(1.0f) : vec(def, dw, 1.0f); break;
    case ShaderPropertyType::Matrix: {
        glm::mat4 m(1.0f);
        if (!def.is_null() && !(def.is_string() && def.get<std::string>() == "identity")) {
            if (!def.is_array() || def.size() != 16) fail(dw, "expected \"identity\" or 16 numbers, column by column");
            // glm indexes column first, so the 16 numbers fill one column after another: number 6,
            // counted from 0, goes to column 1, row 2.
            for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = num(def[i], dw);
        }
        p.defaultValue = m;
        break;
    }
    case ShaderPropertyType::Texture2D:
    case ShaderPropertyType::Cubemap:
    case ShaderPropertyType::Texture2DArray: {
        p.defaultTexture = def.is_null() ? "white" : str(def, dw);
        if (p.defaultTexture != "white" && p.defaultTexture != "black" && p.defaultTexture != "gray" && p.defaultTexture != "bump")
            fail(dw, "unknown default texture '" + p.defaultTexture + "' (white, black, gray or bump)");
        // The default-constructed identifier names no texture itself; which one is meant is
        // recorded by name in defaultTexture.
        p.defaultValue = RenderTargetIdentifier();
        break;
    }
    case ShaderPropertyType::FloatArray: {
        std::vector<float> v;
        if (!def.is_null()) {
            if (!def.is_array()) fail(dw, "expected an array of numbers");
            for (const auto& e : def) v.push_back(num(e, dw));
        }
        p.defaultValue = v;
        break;
    }
    case ShaderPropertyType::VectorArray: {
        std::vector<glm::vec4> v;
        if (!def.is_null()) {
            if (!def.is_array()) fail(dw, "expected an array of vectors");
            for (const auto& e : def) v.push_back(vec(e, dw, 0.0f));
        }
        p.defaultValue = v;
        break;
    }
    }
    return p;
}

// Starts from the RenderState defaults and changes just the fields whose keys are present. Unknown
// keys are not looked at here, since parse has already run onlyKeys over the same pass object.
Gfx::RenderState parseState(const json& j, const std::string& where) {
    Gfx::RenderState s;
    if (j.contains("blend")) {
        const auto& b = j["blend"];
        const auto bw = where + ".blend";
        if (b.is_string() && b.get<std::string>() == "Off") {
            s.blend.enabled = false;
        } else if (b.is_array() && (b.size() == 2 || b.size() == 4)) {
            s.blend.enabled = true;
            s.blend.srcColor = pick(b[0], bw, blendFactors, "blend factor");
            s.blend.dstColor = pick(b[1], bw, blendFactors, "blend factor");
            // With two factors, alpha blends like color: ["SrcAlpha", "OneMinusSrcAlpha"] uses
            // that pair for both. With four, the last two are for alpha alone.
            s.blend.srcAlpha = b.size() == 4 ? pick(b[2], bw, blendFactors, "blend factor") : s.blend.srcColor;
            s.blend.dstAlpha = b.size() == 4 ? pick(b[3], bw, blendFactors, "blend factor") : s.blend.dstColor;
        } else {
            fail(bw, "expected \"Off\" or [src, dst] or [src, dst, srcAlpha, dstAlpha]");
        }
    }
    // One operation serves color and alpha alike. Setting it does not switch blending on; that
    // takes a blend array.
    if (j.contains("blendOp")) s.blend.opColor = s.blend.opAlpha = pick(j["blendOp"], where + ".blendOp", blendOps, "blend op");
    if (j.contains("zTest")) s.depthTest = pick(j["zTest"], where + ".zTest", compareFuncs, "comparison");
    if (j.contains("zWrite")) {
        if (!j["zWrite"].is_boolean()) fail(where + ".zWrite", "expected true or false");
        s.depthWrite = j["zWrite"].get<bool>();
    }
    if (j.contains("cull")) s.cull = pick(j["cull"], where + ".cull", cullModes, "cull mode");
    if (j.contains("colorMask")) {
        const auto m = str(j["colorMask"], where + ".colorMask");
        // The mask is built up from nothing, not from the default, so "RGB" leaves alpha unwritten
        // and "0" writes no channel. The order of the letters and repeats make no difference.
        s.colorMask = 0;
        if (m != "0") {
            for (char c : m) {
                if (c == 'R') s.colorMask |= Gfx::ColorMaskR;
                else if (c == 'G') s.colorMask |= Gfx::ColorMaskG;
                else if (c == 'B') s.colorMask |= Gfx::ColorMaskB;
                else if (c == 'A') s.colorMask |= Gfx::ColorMaskA;
                else fail(where + ".colorMask", "expected letters of RGBA, or 0");
            }
        }
    }
    return s;
}

// GLSL with comments blanked out (line breaks kept).
std::string stripComments(const std::string& src) {
    // Works on a copy of equal length, writing spaces over comments. A comment thus still
    // separates the words on either side of it, and a commented-out uniform is not collected.
    std::string out = src;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '/' && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        } else if (out[i] == '/' && out[i + 1] == '*') {
            std::size_t j = i;
            while (j + 1 < out.size() && !(out[j] == '*' && out[j + 1] == '/')) {
                if (out[j] != '\n') out[j] = ' ';
                ++j;
            }
            // Blanks the closing marker. The bound matters for a comment that runs to the end of
            // the text, where j + 2 would lie past it.
            for (std::size_t k = j; k < std::min(out.size(), j + 2); ++k) out[k] = ' ';
            i = j + 1;
        }
    }
    return out;
}

// Splits GLSL into words of letters, digits and '_' and single characters for the rest, dropping
// white space. "vec4 b[2];" gives vec4, b, [, 2, ] and ;. A number like 1.5 falls into three
// tokens, which does no harm as only uniform declarations are read.
std::vector<std::string> tokens(const std::string& src) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < src.size()) {
        // The cast is needed because the <cctype> functions are undefined for negative values,
        // which a plain char holds for non-ASCII bytes where char is signed.
        const unsigned char c = static_cast<unsigned char>(src[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (std::isalnum(c) || c == '_') {
            std::size_t j = i;
            while (j < src.size() && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '_')) ++j;
            out.push_back(src.substr(i, j - i));
            i = j;
        } else {
            out.push_back(std::string(1, src[i++]));
        }
    }
    return out;
}

// Finds uniform declarations by scanning tokens, without running the preprocessor. So a uniform
// inside an #ifdef is recorded whichever keywords are on, and two branches that declare one name
// as float and as vec4 are an error. The calls for both stages add to the same lists, so a uniform
// they share is stored once.
void collectUniforms(const std::string& source, const std::string& where, std::vector<Shader::Uniform>& uniforms,
                     std::vector<Shader::Uniform>& samplers) {
    static const std::unordered_map<std::string, UniformType> types = {
        {"float", UniformType::Float},         {"int", UniformType::Int},
        {"bool", UniformType::Int},            {"vec2", UniformType::Vec2},
        {"vec3", UniformType::Vec3},           {"vec4", UniformType::Vec4},
        {"mat3", UniformType::Mat3},           {"mat4", UniformType::Mat4},
        {"sampler2D", UniformType::Sampler2D}, {"samplerCube", UniformType::SamplerCube},
        {"sampler2DArray", UniformType::Sampler2DArray},
    };
    const auto t = tokens(stripComments(source));
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != "uniform") continue;
        std::size_t k = i + 1;
        if (k < t.size() && (t[k] == "lowp" || t[k] == "mediump" || t[k] == "highp")) ++k;
        if (k >= t.size()) fail(where, "unfinished uniform declaration");
        auto type = types.find(t[k]);
        if (type == types.end()) fail(where, "uniform type '" + t[k] + "' is not supported (no uniform blocks or structs)");
        ++k;
        // One declaration can name several uniforms. For "uniform vec4 a, b[2];" the first round
        // stores a and stops at the comma, the second stores b with arraySize 2 and stops at the
        // semicolon.
        while (k < t.size()) {
            Shader::Uniform u;
            u.type = type->second;
            const auto& name = t[k++];
            u.id = PropertyId::of(name);
            if (k < t.size() && t[k] == "[") {
                // The size has to be readable from the token itself: no constants or macros are
                // evaluated, so "[COUNT]" fails and "[4]" passes.
                if (k + 2 >= t.size() || t[k + 2] != "]" || !std::isdigit(static_cast<unsigned char>(t[k + 1][0])))
                    fail(where, "uniform '" + name + "' needs a literal array size");
                u.arraySize = std::stoi(t[k + 1]);
                k += 3;
            }
            const bool sampler = u.type == UniformType::Sampler2D || u.type == UniformType::SamplerCube ||
                                 u.type == UniformType::Sampler2DArray;
            auto& list = sampler ? samplers : uniforms;
            bool known = false;
            for (auto& existing : list) {
                if (existing.id != u.id) continue;
                known = true;
                if (existing.type != u.type || existing.arraySize != u.arraySize)
                    fail(where, "uniform '" + name + "' is declared with two different types");
            }
            if (!known) list.push_back(u);
            if (k < t.size() && t[k] == ",") {
                ++k;
                continue;
            }
            break;
        }
        i = k;
    }
}

// Joins the included blocks in list order with the stage's own block last, so that the stage can
// use what they declare, as GLSL requires declaration before use. The version line and defines are
// left to Shader::stageSource, since the defines depend on the variant.
std::string assemble(const std::vector<std::string>& includes, const std::string& stage,
                     const std::unordered_map<std::string, Block>& blocks, const std::string& where) {
    std::string out;
    auto add = [&](const std::string& name) {
        auto it = blocks.find(name);
        if (it == blocks.end()) fail(where, "no block '@@ " + name + "'");
        out += "#line " + std::to_string(it->second.firstLine) + "\n" + it->second.text;
        if (!out.empty() && out.back() != '\n') out += '\n';
    };
    for (const auto& inc : includes) add(inc);
    add(stage);
    return out;
}

std::vector<std::string> names(const json& j, const std::string& where) {
    if (!j.is_array()) fail(where, "expected an array of names");
    std::vector<std::string> out;
    for (const auto& e : j) out.push_back(str(e, where));
    return out;
}

}  // namespace

// Runs in two stages: split the text into header and blocks, then read the header and let its
// passes pull in blocks by name. A block that no pass names is accepted silently. On failure the
// half-filled shader is dropped; on success the error string is left untouched.
std::shared_ptr<Shader> Shader::parse(std::string_view text, const std::string& origin, std::string& error) {
    // Split into the header and the blocks.
    std::unordered_map<std::string, Block> blocks;
    // Text before the first "@@" line goes here; after that, each line belongs to the block opened
    // last.
    std::string header;
    {
        std::istringstream in{std::string(text)};
        std::string line;
        int lineNo = 0;
        Block* current = nullptr;
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.rfind("@@", 0) == 0) {
                std::string name = line.substr(2);
                // The '\r' is trimmed because loadFile reads in binary mode, so Windows line
                // endings reach this point.
                const auto b = name.find_first_not_of(" \t\r"), e = name.find_last_not_of(" \t\r");
                name = b == std::string::npos ? "" : name.substr(b, e - b + 1);
                bool ok = !name.empty();
                for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
                if (!ok) {
                    error = origin + ":" + std::to_string(lineNo) + ": block names are letters, digits and '_'";
                    return nullptr;
                }
                if (blocks.count(name)) {
                    error = origin + ":" + std::to_string(lineNo) + ": block '" + name + "' appears twice";
                    return nullptr;
                }
                // The pointer survives later insertions: unordered_map may rehash, but its
                // elements stay where they are.
                current = &blocks[name];
                // lineNo is the marker's own line, so the text starts on the next.
                current->firstLine = lineNo + 1;
                continue;
            }
            (current ? current->text : header) += line + "\n";
        }
    }

    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Shader> shader(new Shader());
    try {
        json h;
        try {
            h = json::parse(header);
        } catch (const json::parse_error& e) {
            fail(origin, std::string("header is not valid JSON: ") + e.what());
        }
        if (!h.is_object()) fail(origin, "the header must be a JSON object");
        onlyKeys(h, origin, {"name", "queue", "properties", "keywords", "include", "passes"});
        if (!h.contains("name")) fail(origin, "missing 'name'");
        shader->setName(str(h["name"], origin + ": name"));
        if (h.contains("queue")) shader->renderQueue_ = parseQueue(h["queue"], origin + ": queue");
        if (h.contains("properties")) {
            if (!h["properties"].is_array()) fail(origin + ": properties", "expected an array");
            for (std::size_t i = 0; i < h["properties"].size(); ++i) {
                auto p = parseProperty(h["properties"][i], origin + ": properties[" + std::to_string(i) + "]");
                // Duplicates are found by id among the properties stored so far, so each one must
                // be stored before the next is read.
                if (shader->findProperty(p.id)) fail(origin + ": properties[" + std::to_string(i) + "]", "'" + p.name + "' appears twice");
                shader->properties_.push_back(std::move(p));
            }
        }
        if (h.contains("keywords")) {
            for (auto& k : names(h["keywords"], origin + ": keywords")) {
                // The position in keywords_ becomes the keyword's bit in variant masks, so a
                // second entry would waste a bit that keywordIndex never returns.
                if (shader->keywordIndex(k) >= 0) fail(origin + ": keywords", "'" + k + "' appears twice");
                shader->keywords_.push_back(std::move(k));
            }
            if (shader->keywords_.size() > maxKeywords)
                fail(origin + ": keywords", "more than " + std::to_string(maxKeywords) + " keywords");
        }
        const auto includes = h.contains("include") ? names(h["include"], origin + ": include") : std::vector<std::string>{};
        if (!h.contains("passes") || !h["passes"].is_array() || h["passes"].empty()) fail(origin, "needs at least one pass in 'passes'");
        // Pass indices run to 254 at most, which fits the 8 bits they get in the program cache
        // key.
        if (h["passes"].size() > 255) fail(origin, "more than 255 passes");
        for (std::size_t i = 0; i < h["passes"].size(); ++i) {
            const auto& pj = h["passes"][i];
            const auto where = origin + ": passes[" + std::to_string(i) + "]";
            if (!pj.is_object()) fail(where, "expected an object");
            onlyKeys(pj, where, {"name", "tags", "blend", "blendOp", "zTest", "zWrite", "cull", "colorMask", "vertex", "fragment", "include"});
            Pass pass;
            pass.name = pj.contains("name") ? str(pj["name"], where + ".name") : "Pass" + std::to_string(i);
            if (pj.contains("tags")) {
                if (!pj["tags"].is_object()) fail(where + ".tags", "expected an object of names");
                for (const auto& [k, v] : pj["tags"].items()) pass.tags[k] = str(v, where + ".tags." + k);
            }
            auto lm = pass.tags.find("LightMode");
            pass.lightMode = lm != pass.tags.end() ? lm->second : defaultLightMode;
            pass.state = parseState(pj, where);
            if (!pj.contains("vertex") || !pj.contains("fragment")) fail(where, "needs 'vertex' and 'fragment' block names");
            // A pass's own include list replaces the shader-wide one; it isn't added to it. An
            // empty list therefore turns the shared includes off for that pass.
            const auto passIncludes = pj.contains("include") ? names(pj["include"], where + ".include") : includes;
            pass.vertexSource = assemble(passIncludes, str(pj["vertex"], where + ".vertex"), blocks, where + ".vertex");
            pass.fragmentSource = assemble(passIncludes, str(pj["fragment"], where + ".fragment"), blocks, where + ".fragment");
            // Runs on the assembled text so that uniforms declared in included blocks are found as
            // well.
            collectUniforms(pass.vertexSource, where + ".vertex", pass.uniforms, pass.samplers);
            collectUniforms(pass.fragmentSource, where + ".fragment", pass.uniforms, pass.samplers);
            shader->passes_.push_back(std::move(pass));
        }
    } catch (const ParseError& e) {
        error = e.what();
        return nullptr;
    } catch (const json::exception& e) {
        error = origin + ": " + e.what();
        return nullptr;
    }
    return shader;
}

std::shared_ptr<Shader> Shader::loadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error("Shader: cannot open '" + path.string() + "'");
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    // Only the file name, not the whole path, goes in as origin, so messages start like
    // "sky.shader: passes[0]".
    auto shader = parse(text.str(), path.filename().string(), error);
    if (!shader) Log::error("Shader: " + error);
    return shader;
}

}  // namespace Platform
