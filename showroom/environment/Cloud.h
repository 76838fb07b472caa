#pragma once
// The cloud layer: one mesh renderer whose own material receives the cloud light, ambient colour and
// shape parameters; shown while clouds and the sky system's light are present.

#include "platform/core/Object.h"
#include "platform/render/Gradient.h"
#include "platform/render/MeshRenderer.h"
#include "showroom/environment/AModule.h"

namespace Environment {

class Cloud : public AModule {
public:
    void update() override;
    void destroy() override {}
    void fields(Platform::FieldVisitor& v) override;

    float density() const { return _density; }
    // Acts on a change only: marks this module and planet dirty.
    void setDensity(float value);

    Platform::Ref<Platform::MeshRenderer> meshRenderer;
    // Light colour over the time of day; cloud colour over the overcast density (alpha: how far the
    // cloud colour replaces the light).
    Platform::Gradient colorLight;
    Platform::Gradient colorCloud;

private:
    float _density = 0.0f;
};

}  // namespace Environment
