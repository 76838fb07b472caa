#pragma once
// An ordered list of materials: either the live materials a car's renderers use, or one selectable
// look (paint, interior) whose values are copied onto those live materials.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace Platform {
class Material;
}

namespace Common::Car {

class MaterialPreset final : public Platform::Object {
public:
    std::string typeName() const override { return "MaterialPreset"; }
    void fields(Platform::FieldVisitor& v) override;

    // Copies every shader value and keyword of preset.mats[i] into mats[i], from the last index to the
    // first. The lists are authored with the same length; entries beyond the shorter one, and missing
    // materials, are skipped with a warning.
    void copy(const MaterialPreset& preset);

    std::vector<std::shared_ptr<Platform::Material>> mats;
};

}  // namespace Common::Car
