/*
 * Keeps the values in a vector sorted by id, with one entry per id, so that lookups are binary
 * searches. set() preserves that order, and the typed getters go through find() and then check
 * which type is stored.
 */
#include "platform/render/PropertySheet.h"

#include <algorithm>


namespace Platform {
namespace {

// Gives the first entry whose id is not below the one asked for, possibly end(), so callers must
// still compare the id.
auto lowerBound(std::vector<std::pair<int, PropertyValue>>& v, int id) {
    return std::lower_bound(v.begin(), v.end(), id, [](const auto& e, int key) { return e.first < key; });
}

}  // namespace

void PropertySheet::set(int id, PropertyValue value) {
    auto it = lowerBound(values_, id);
    if (it != values_.end() && it->first == id) {
        // Replaces the type along with the value: a float set over a vector makes getVector()
        // return nullopt.
        it->second = std::move(value);
    } else {
        // Inserting at the search position keeps the order: id 5 goes between 3 and 7. It may move
        // other entries, so pointers from find() must not be kept across it.
        values_.insert(it, {id, std::move(value)});
    }
}

const PropertyValue* PropertySheet::find(int id) const {
    auto it = std::lower_bound(values_.begin(), values_.end(), id, [](const auto& e, int key) { return e.first < key; });
    return it != values_.end() && it->first == id ? &it->second : nullptr;
}

bool PropertySheet::remove(int id) {
    auto it = lowerBound(values_, id);
    if (it == values_.end() || it->first != id) return false;
    values_.erase(it);
    return true;
}

void PropertySheet::merge(const PropertySheet& other) {
    for (const auto& [id, value] : other.values_) set(id, value);
}

std::optional<float> PropertySheet::getFloat(int id) const {
    const auto* v = find(id);
    if (!v) return std::nullopt;
    if (auto f = std::get_if<float>(v)) return *f;
    if (auto i = std::get_if<int>(v)) return static_cast<float>(*i);
    return std::nullopt;
}

std::optional<int> PropertySheet::getInt(int id) const {
    const auto* v = find(id);
    if (!v) return std::nullopt;
    if (auto i = std::get_if<int>(v)) return *i;
    // The cast drops the fraction: 2.9 reads as 2 and -2.9 as -2.
    if (auto f = std::get_if<float>(v)) return static_cast<int>(*f);
    return std::nullopt;
}

std::optional<glm::vec4> PropertySheet::getVector(int id) const {
    const auto* v = find(id);
    // Unlike the scalar getters, this converts nothing; another stored type counts as absent.
    if (auto vec = v ? std::get_if<glm::vec4>(v) : nullptr) return *vec;
    return std::nullopt;
}

std::optional<glm::mat4> PropertySheet::getMatrix(int id) const {
    const auto* v = find(id);
    if (auto m = v ? std::get_if<glm::mat4>(v) : nullptr) return *m;
    return std::nullopt;
}

std::shared_ptr<Texture> PropertySheet::getTexture(int id) const {
    const auto* v = find(id);
    if (auto t = v ? std::get_if<RenderTargetIdentifier>(v) : nullptr) return t->texture();
    return nullptr;
}

}  // namespace Platform
