#pragma once
// A shader with values: typed shader inputs by PropertyId, local keywords and an optional render
// queue of its own. Values not set read as the shader's declared defaults; hasProperty answers from
// the declaration. Copying makes a new object (its own identity) with all values and keywords; draws
// read a material's values when their commands run, not when they were recorded. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/render/PropertySheet.h"
#include "platform/render/Shader.h"

namespace Platform {

class Texture;

class Material final : public Object {
public:
    explicit Material(std::shared_ptr<Shader> shader, std::string name = {});
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    std::string typeName() const override { return "Material"; }
    void fields(FieldVisitor& v) override;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    // Keeps the values; keywords stay as they are.
    void setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

    // The material's own queue, or the shader's when none was set (-1).
    int renderQueue() const;
    int rawRenderQueue() const { return renderQueue_; }
    void setRenderQueue(int queue) { renderQueue_ = queue; }

    // True when the shader declares the property.
    bool hasProperty(int id) const;
    bool hasProperty(std::string_view name) const;

    void setFloat(int id, float value) { values_.set(id, value); }
    void setInt(int id, int value) { values_.set(id, value); }
    void setVector(int id, const glm::vec4& value) { values_.set(id, value); }
    void setColor(int id, const Color& value) { values_.set(id, value.toVec4()); }
    void setMatrix(int id, const glm::mat4& value) { values_.set(id, value); }
    void setTexture(int id, std::shared_ptr<Texture> texture);
    void setFloatArray(int id, std::vector<float> values) { values_.set(id, std::move(values)); }
    void setVectorArray(int id, std::vector<glm::vec4> values) { values_.set(id, std::move(values)); }
    void setFloat(std::string_view name, float value);
    void setInt(std::string_view name, int value);
    void setVector(std::string_view name, const glm::vec4& value);
    void setColor(std::string_view name, const Color& value);
    void setMatrix(std::string_view name, const glm::mat4& value);
    void setTexture(std::string_view name, std::shared_ptr<Texture> texture);

    // The value set, else the declared default, else zero (identity for matrices, none for textures).
    float getFloat(int id) const;
    int getInt(int id) const;
    glm::vec4 getVector(int id) const;
    Color getColor(int id) const { return Color(getVector(id)); }
    glm::mat4 getMatrix(int id) const;
    std::shared_ptr<Texture> getTexture(int id) const;
    // The explicitly set value, or nullptr.
    const PropertyValue* findValue(int id) const { return values_.find(id); }
    const PropertySheet& values() const { return values_; }

    // Local keywords; any name may be switched, only names the shader declares select variants.
    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    void setKeyword(std::string_view keyword, bool enabled) { enabled ? enableKeyword(keyword) : disableKeyword(keyword); }
    bool isKeywordEnabled(std::string_view keyword) const;
    // Sorted.
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }

    // Takes every value and keyword of `other` (the shader stays).
    void copyPropertiesFromMaterial(const Material& other);

    int passCount() const { return shader_ ? shader_->passCount() : 0; }
    int findPass(std::string_view name) const { return shader_ ? shader_->findPass(name) : -1; }

private:
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    PropertySheet values_;
    std::vector<std::string> keywords_;
};

}  // namespace Platform
