#pragma once
// Base of every effect module of the post-processing stack. A module is set up once per stack
// initialisation (setup pushes its parameters with applyParams) and then takes part in the stack's
// phases: beforeUber for modules that make a texture the uber pass reads, afterUber for modules that
// write a full-screen pass of their own over the uber result (needWriteCache). Main loop only.

#include "platform/core/Object.h"
#include "platform/render/RenderTargetIdentifier.h"

namespace FX {

class PostProcessingAsset;

class AModule : public Platform::Object {
public:
    std::string typeName() const override { return "AModule"; }
    void fields(Platform::FieldVisitor& v) override;

    // The module writes a full pass in the after-uber phase.
    virtual bool needWriteCache() const { return false; }
    // Remembers the stack and pushes the module's parameters.
    virtual void setup(PostProcessingAsset& stack);
    // Pushes the module's fields to its own material or to the stack's uber material.
    virtual void applyParams() = 0;
    virtual void beforeUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst);
    virtual void afterUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst);
    // At the end of every render: gives back temporaries the module still holds; base: nothing.
    virtual void releaseTemporaries() {}

    bool enable = true;
    // The module's own full-screen pass draws only inside the clip rectangle.
    bool isClip = false;
    // The stack the module was last set up for.
    Platform::Ref<PostProcessingAsset> fx;
};

}  // namespace FX
