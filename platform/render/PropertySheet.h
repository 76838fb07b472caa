#pragma once
// Typed shader values stored by PropertyId: the storage behind materials, property blocks and globals.
// Colours are stored as linear RGBA vectors. Textures are held by reference count, or name a temporary
// target by its id (set through command buffers). Main thread only.

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderTargetIdentifier.h"

namespace Platform {

class Texture;

using PropertyValue = std::variant<float, int, glm::vec4, glm::mat4, RenderTargetIdentifier, std::vector<float>,
                                   std::vector<glm::vec4>, std::vector<glm::mat4>>;

class PropertySheet {
public:
    void set(int id, PropertyValue value);
    const PropertyValue* find(int id) const;
    bool has(int id) const { return find(id) != nullptr; }
    bool remove(int id);
    void clear() { values_.clear(); }
    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }
    // Copies every value of `other` over this sheet's values.
    void merge(const PropertySheet& other);

    // Typed reads; nullopt when the id is absent or holds another type (int and float convert).
    std::optional<float> getFloat(int id) const;
    std::optional<int> getInt(int id) const;
    std::optional<glm::vec4> getVector(int id) const;
    std::optional<glm::mat4> getMatrix(int id) const;
    std::shared_ptr<Texture> getTexture(int id) const;

    // Sorted by id.
    const std::vector<std::pair<int, PropertyValue>>& values() const { return values_; }

private:
    std::vector<std::pair<int, PropertyValue>> values_;
};

}  // namespace Platform
