#pragma once
// Small effect modules for the stack tests: each logs its calls with the targets it was given; a writer
// draws its own pass from its source to its destination through the stack's clip-aware blit.

#include <memory>
#include <string>
#include <vector>

#include "showroom/fx/AModule.h"
#include "showroom/fx/Func.h"
#include "showroom/fx/PostProcessingAsset.h"
#include "platform/core/PropertyId.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace PipelineTest {

inline std::string targetName(const Platform::RenderTargetIdentifier& id) {
    switch (id.kind()) {
        case Platform::RenderTargetIdentifier::Kind::CameraTarget: return "camera";
        case Platform::RenderTargetIdentifier::Kind::Temporary: return Platform::PropertyId::name(id.temporaryId());
        case Platform::RenderTargetIdentifier::Kind::Texture: return id.texture() ? id.texture()->name() : "?";
        case Platform::RenderTargetIdentifier::Kind::None: break;
    }
    return "none";
}

class TestModule : public FX::AModule {
public:
    TestModule(std::string name, bool writer, std::vector<std::string>* log, std::shared_ptr<Platform::Material> mat = nullptr)
        : writer_(writer), log_(log), mat_(std::move(mat)) {
        setName(std::move(name));
    }
    bool needWriteCache() const override { return writer_; }
    void applyParams() override {
        ++applied;
        log_->push_back(name() + ".setup");
    }
    void beforeUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) override {
        log_->push_back(name() + ".before " + targetName(src) + ">" + targetName(dst));
    }
    void afterUber(const Platform::RenderTargetIdentifier& src, const Platform::RenderTargetIdentifier& dst) override {
        log_->push_back(name() + ".after " + targetName(src) + ">" + targetName(dst));
        if (!writer_ || !mat_) return;
        // Clipped writers that sample neighbours raise the stack's clip level and draw at it.
        if (isClip) fx->clipLevel += clipRaise;
        FX::Func::BlitWithClip(src, dst, isClip, fx->clipLevel, mat_, 0);
    }

    int applied = 0;
    // Added to the stack's clip level before a clipped pass.
    int clipRaise = 0;

private:
    bool writer_;
    std::vector<std::string>* log_;
    std::shared_ptr<Platform::Material> mat_;
};

// A second module type, to tell getModule's exact-type match from a subclass match.
class OtherTestModule : public TestModule {
public:
    using TestModule::TestModule;
};

}  // namespace PipelineTest
