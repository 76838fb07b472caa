/*
 * Finds the renderer and its material on first use and keeps both, so setValue and draw work on
 * the same pair; the overrides are checked at every call and can change later.
 */
#include "showroom/car_rp/ADrawer.h"

#include "showroom/car_rp/PropertyCarRP.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CommandBuffer.h"
#include "platform/serialize/FieldVisitor.h"

namespace CarRP {

void ADrawer::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "matOverride", matOverride);
    field(v, "rendererOverride", rendererOverride);
    field(v, "_value", value_);
}

void ADrawer::awake() {
    // With an override set, the override is disabled and the object's own renderer is left as it
    // is.
    if (auto* renderer = meshRenderer()) renderer->setEnabled(false);
}

Platform::MeshRenderer* ADrawer::meshRenderer() {
    if (auto* renderer = rendererOverride.get()) return renderer;
    if (!rendererLooked_) {
        // Set before the lookup, so an object without a renderer is searched once and not at every
        // draw.
        rendererLooked_ = true;
        meshRenderer_.reset(getComponent<Platform::MeshRenderer>());
    }
    return meshRenderer_.get();
}

const std::shared_ptr<Platform::Material>& ADrawer::mat() {
    if (matOverride) return matOverride;
    if (!mat_)
        if (auto* renderer = meshRenderer()) mat_ = renderer->material();
    return mat_;
}

void ADrawer::setValue(float value) {
    value_ = value;
    if (const auto& material = mat()) material->setFloat(PropertyCarRP::_Alpha, value);
}

void ADrawer::draw(Platform::CommandBuffer& cb) {
    const auto& material = mat();
    // The negated test also stops a not-a-number opacity, which `value_ <= 0.0f` would let
    // through.
    if (!material || !(value_ > 0.0f)) return;
    if (!sceneObject() || !sceneObject()->activeInHierarchy()) return;
    auto* renderer = meshRenderer();
    if (!renderer) return;
    cb.drawRenderer(*renderer, material, 0);
}

}  // namespace CarRP
