#pragma once
// Base of the drawers: components that draw a renderer of their object with a material of their choice,
// only when asked, into a command buffer. At wake-up the drawer disables that renderer, so the ordinary
// passes never draw it. `value` is the opacity ("_Alpha" on the material); the drawer draws only while
// it is above 0. Main thread only.

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace Platform {
class CommandBuffer;
}

namespace CarRP {

class ADrawer : public Platform::Component {
public:
    std::string typeName() const override { return "ADrawer"; }
    void fields(Platform::FieldVisitor& v) override;

    void awake() override;

    // rendererOverride when set, else the object's own renderer, looked up once.
    Platform::MeshRenderer* meshRenderer();
    // matOverride when set, else the renderer's own material instance, taken once.
    const std::shared_ptr<Platform::Material>& mat();
    float value() const { return value_; }
    // Stores the opacity and sets "_Alpha" on mat.
    void setValue(float value);

    // Records a draw of meshRenderer with mat (submesh 0) when there is a material, value > 0 and the
    // object is active in the scene.
    virtual void draw(Platform::CommandBuffer& cb);

    std::shared_ptr<Platform::Material> matOverride;
    Platform::Ref<Platform::MeshRenderer> rendererOverride;

protected:
    ADrawer() = default;

private:
    std::shared_ptr<Platform::Material> mat_;
    Platform::Ref<Platform::MeshRenderer> meshRenderer_;
    bool rendererLooked_ = false;
    float value_ = 0.0f;
};

}  // namespace CarRP
