/*
 * Keeps a material's typed values in one sheet keyed by property id, and its keywords in a sorted
 * list without duplicates. Setters by name turn the name into an id and pass to the setters by id.
 * The numeric getters look in the sheet first, then at the default the shader declares, then fall
 * back to a constant. Saving and loading share one method, which splits the sheet into lists by
 * type and puts them back through the setters.
 */
#include "platform/render/Material.h"

#include <algorithm>

#include "platform/core/PropertyId.h"
#include "platform/render/Texture.h"
#include "platform/serialize/FieldVisitor.h"

namespace Platform {
namespace {

// One value in a serialized list. It is stored under the property's name, which the setters turn
// back into an id on loading.
template <class T>
struct Entry {
    std::string name;
    T value{};
    void fields(FieldVisitor& v) {
        field(v, "name", name);
        field(v, "value", value);
    }
};

struct TextureEntry {
    std::string name;
    std::shared_ptr<Texture> texture;
    void fields(FieldVisitor& v) {
        field(v, "name", name);
        field(v, "texture", texture);
    }
};

}  // namespace

// The base is initialised before shader_, so the shader's name is read while the parameter still
// holds the pointer. An empty name without a shader stays empty.
Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : Object(name.empty() && shader ? shader->name() : std::move(name)), shader_(std::move(shader)) {}

Material::Material(const Material& other)
    : Object(other), shader_(other.shader_), renderQueue_(other.renderQueue_), values_(other.values_), keywords_(other.keywords_) {}

// Serves both directions: when the visitor only reads, the lists are filled from the sheet first;
// when it writes, they start empty, are filled by the visitor and then applied.
void Material::fields(FieldVisitor& v) {
    field(v, "shader", shader_);
    field(v, "renderQueue", renderQueue_);
    field(v, "keywords", keywords_);

    std::vector<Entry<float>> floats;
    std::vector<Entry<std::int32_t>> ints;
    std::vector<Entry<Color>> colors;
    std::vector<Entry<glm::vec4>> vectors;
    std::vector<Entry<glm::mat4>> matrices;
    std::vector<TextureEntry> textures;
    // Array values match no branch below and get no list, nor does a target identifier that
    // carries no texture object.
    if (!v.writes()) {
        for (const auto& [id, value] : values_.values()) {
            const auto& name = PropertyId::name(id);
            const auto* declared = shader_ ? shader_->findProperty(id) : nullptr;
            if (auto f = std::get_if<float>(&value)) floats.push_back({name, *f});
            else if (auto i = std::get_if<int>(&value)) ints.push_back({name, *i});
            else if (auto vec = std::get_if<glm::vec4>(&value)) {
                // Colours and vectors both sit in the sheet as vec4, so only the shader's
                // declaration tells them apart. Without a shader or a declaration the value goes
                // to the vectors.
                if (declared && declared->type == ShaderPropertyType::Color) colors.push_back({name, Color(*vec)});
                else vectors.push_back({name, *vec});
            } else if (auto m = std::get_if<glm::mat4>(&value)) matrices.push_back({name, *m});
            else if (auto t = std::get_if<RenderTargetIdentifier>(&value); t && t->texture()) textures.push_back({name, t->texture()});
        }
    }
    field(v, "floats", floats);
    field(v, "ints", ints);
    field(v, "colors", colors);
    field(v, "vectors", vectors);
    field(v, "matrices", matrices);
    field(v, "textures", textures);
    if (v.writes()) {
        // Loaded values are laid over what the sheet already holds; entries that are not in the
        // lists stay.
        for (auto& e : floats) setFloat(e.name, e.value);
        for (auto& e : ints) setInt(e.name, e.value);
        for (auto& e : colors) setColor(e.name, e.value);
        for (auto& e : vectors) setVector(e.name, e.value);
        for (auto& e : matrices) setMatrix(e.name, e.value);
        for (auto& e : textures) setTexture(e.name, e.texture);
        // The keyword methods search by halving, which needs sorted, unique names, and a loaded
        // list may have neither: B, A, B becomes A, B.
        std::sort(keywords_.begin(), keywords_.end());
        keywords_.erase(std::unique(keywords_.begin(), keywords_.end()), keywords_.end());
    }
}

// Zero counts as a queue of the material's own; only a negative value defers to the shader.
int Material::renderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue() : RenderQueue::Geometry;
}

bool Material::hasProperty(int id) const { return shader_ && shader_->findProperty(id); }

// Looks the name up with find, where the setters use of; a negative id means no such property.
bool Material::hasProperty(std::string_view name) const {
    const int id = PropertyId::find(name);
    return id >= 0 && hasProperty(id);
}

void Material::setTexture(int id, std::shared_ptr<Texture> texture) { values_.set(id, RenderTargetIdentifier(std::move(texture))); }

void Material::setFloat(std::string_view name, float value) { setFloat(PropertyId::of(name), value); }
void Material::setInt(std::string_view name, int value) { setInt(PropertyId::of(name), value); }
void Material::setVector(std::string_view name, const glm::vec4& value) { setVector(PropertyId::of(name), value); }
void Material::setColor(std::string_view name, const Color& value) { setColor(PropertyId::of(name), value); }
void Material::setMatrix(std::string_view name, const glm::mat4& value) { setMatrix(PropertyId::of(name), value); }
void Material::setTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    setTexture(PropertyId::of(name), std::move(texture));
}

// A default declared as int is converted, so 3 reads as 3.0.
float Material::getFloat(int id) const {
    if (auto f = values_.getFloat(id)) return *f;
    if (const auto* p = shader_ ? shader_->findProperty(id) : nullptr) {
        if (auto f = std::get_if<float>(&p->defaultValue)) return *f;
        if (auto i = std::get_if<int>(&p->defaultValue)) return static_cast<float>(*i);
    }
    return 0.0f;
}

// A float default is cut toward zero: 2.9 reads as 2.
int Material::getInt(int id) const {
    if (auto i = values_.getInt(id)) return *i;
    if (const auto* p = shader_ ? shader_->findProperty(id) : nullptr) {
        if (auto i = std::get_if<int>(&p->defaultValue)) return *i;
        if (auto f = std::get_if<float>(&p->defaultValue)) return static_cast<int>(*f);
    }
    return 0;
}

// Only a vec4 default is used here; a default of another type reads as zeros. getColor takes its
// result from this method too.
glm::vec4 Material::getVector(int id) const {
    if (auto v = values_.getVector(id)) return *v;
    if (const auto* p = shader_ ? shader_->findProperty(id) : nullptr)
        if (auto v = std::get_if<glm::vec4>(&p->defaultValue)) return *v;
    return glm::vec4(0.0f);
}

glm::mat4 Material::getMatrix(int id) const {
    if (auto m = values_.getMatrix(id)) return *m;
    if (const auto* p = shader_ ? shader_->findProperty(id) : nullptr)
        if (auto m = std::get_if<glm::mat4>(&p->defaultValue)) return *m;
    return glm::mat4(1.0f);
}

// Unlike the getters above, this does not consult the shader's declared default.
std::shared_ptr<Texture> Material::getTexture(int id) const { return values_.getTexture(id); }

// lower_bound gives the place where the keyword is or belongs, so inserting there keeps the order:
// B goes between A and C. A keyword already present is left alone.
void Material::enableKeyword(std::string_view keyword) {
    auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
    if (it == keywords_.end() || *it != keyword) keywords_.insert(it, std::string(keyword));
}

void Material::disableKeyword(std::string_view keyword) {
    auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
    if (it != keywords_.end() && *it == keyword) keywords_.erase(it);
}

bool Material::isKeywordEnabled(std::string_view keyword) const {
    return std::binary_search(keywords_.begin(), keywords_.end(), keyword);
}

// Replaces the values and keywords instead of merging them. The render queue set on this material
// stays as well as its shader.
void Material::copyPropertiesFromMaterial(const Material& other) {
    values_ = other.values_;
    keywords_ = other.keywords_;
}

}  // namespace Platform
