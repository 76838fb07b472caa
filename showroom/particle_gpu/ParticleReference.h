#pragma once
// A component that stores scene references for a particle system under property-name identifiers; the
// system hands it on to its dependencies. Nothing in the framework resolves the references: authored
// parts read them. Main thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ParticleGPU {

class AParticle;

class ParticleReference : public Platform::Component {
public:
    std::string typeName() const override { return "ParticleReference"; }

    // Replaces the value under `id` when present, else appends the pair.
    void SetReferenceValue(int id, Platform::Object* value);
    // The object under `id` and true; nullptr and false when absent.
    std::pair<Platform::Object*, bool> GetReferenceValue(int id) const;
    // Removes the pair when present.
    void ClearReferenceValue(int id);

    std::size_t size() const { return ids_.size(); }

    // The system this table serves.
    AParticle* particle = nullptr;

private:
    std::vector<int> ids_;
    std::vector<Platform::Ref<Platform::Object>> values_;
};

}  // namespace ParticleGPU
