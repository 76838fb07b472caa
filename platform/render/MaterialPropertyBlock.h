#pragma once
// Values that override a material's for one draw or one renderer, without touching the material.
// A draw recorded with a block keeps a copy of the block as it was at recording. Main thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/PropertySheet.h"

namespace Platform {

class Texture;

class MaterialPropertyBlock {
public:
    void setFloat(int id, float value) { values_.set(id, value); }
    void setInt(int id, int value) { values_.set(id, value); }
    void setVector(int id, const glm::vec4& value) { values_.set(id, value); }
    void setColor(int id, const Color& value) { values_.set(id, value.toVec4()); }
    void setMatrix(int id, const glm::mat4& value) { values_.set(id, value); }
    void setTexture(int id, std::shared_ptr<Texture> texture) { values_.set(id, RenderTargetIdentifier(std::move(texture))); }
    // A temporary target (or any target) by identifier, resolved when the draw runs.
    void setTexture(int id, const RenderTargetIdentifier& target) { values_.set(id, target); }
    void setFloatArray(int id, std::vector<float> values) { values_.set(id, std::move(values)); }
    void setVectorArray(int id, std::vector<glm::vec4> values) { values_.set(id, std::move(values)); }
    void setMatrixArray(int id, std::vector<glm::mat4> values) { values_.set(id, std::move(values)); }

    std::optional<float> getFloat(int id) const { return values_.getFloat(id); }
    std::optional<int> getInt(int id) const { return values_.getInt(id); }
    std::optional<glm::vec4> getVector(int id) const { return values_.getVector(id); }
    std::optional<glm::mat4> getMatrix(int id) const { return values_.getMatrix(id); }
    std::shared_ptr<Texture> getTexture(int id) const { return values_.getTexture(id); }
    bool hasProperty(int id) const { return values_.has(id); }

    bool isEmpty() const { return values_.empty(); }
    void clear() { values_.clear(); }
    const PropertySheet& values() const { return values_; }

private:
    PropertySheet values_;
};

}  // namespace Platform
