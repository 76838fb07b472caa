#pragma once
// A GPU particle system: an authored data asset listing its data sources, extensions, renderers and
// dependent systems. The core owns the life cycle (None, Init, Playing, Paused), the per-frame hook on
// the render loop's begin-of-frame event (raised by the pipeline in frames whose clock advances), the
// fixed simulation step, the order of the emit, update and render passes, and the typed look-ups by
// which other code finds a system's parts.
//
// Ownership: the system owns its parts (shared with the content that authored them) and keeps its
// dependencies alive; parts hold a plain back pointer to their owner. Main thread and render-pipeline
// callbacks on the same thread; no locks.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/HandlerList.h"
#include "platform/core/Object.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "showroom/particle_gpu/AData.h"
#include "showroom/particle_gpu/AExtend.h"
#include "showroom/particle_gpu/ARender.h"
#include "showroom/particle_gpu/IDataSources.h"
#include "showroom/particle_gpu/ParticleReference.h"
#include "showroom/particle_gpu/State.h"

namespace Platform {
class Camera;
class CommandBuffer;
class RenderContext;
}  // namespace Platform

namespace ParticleGPU {

namespace Basic {
class ExtendBounds;
}

class AParticle : public Platform::Object {
public:
    AParticle();
    ~AParticle() override;
    AParticle(const AParticle&) = delete;
    AParticle& operator=(const AParticle&) = delete;
    std::string typeName() const override { return "AParticle"; }
    void fields(Platform::FieldVisitor& v) override;

    // --- life cycle ---
    State state() const { return _state; }
    // The state machine: stores the new state, raises onStateChanged, then runs the transition's step.
    void setState(State to);
    bool isReady() const { return _state != State::None; }
    bool isPlaying() const { return _state == State::Playing || _state == State::Paused; }
    // true: Playing; false: Init when Playing or Paused, else nothing.
    void setPlaying(bool playing);
    bool isPause() const { return _state == State::Paused; }
    void setPause(bool pause) { setState(pause ? State::Paused : State::Playing); }
    void init(ParticleReference* ref);
    void dispose() { setState(State::None); }

    bool isCompute() const { return shares(computeMode, ParamState::Emit | ParamState::Update); }
    // The bounds of extendBounds when present, else a cube of edge 10000 about the origin.
    Platform::Bounds bounds() const;
    // The per-frame hook is registered (while Playing or Paused).
    bool isHooked() const { return hook_ != 0; }

    // --- typed look-ups ---
    template <class T>
    std::shared_ptr<T> getData() const {
        for (const auto& d : datas)
            if (auto t = std::dynamic_pointer_cast<T>(d)) return t;
        return nullptr;
    }
    template <class T>
    std::shared_ptr<T> getExtend() const {
        for (const auto& e : extends)
            if (auto t = std::dynamic_pointer_cast<T>(e)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> getExtends() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& e : extends)
            if (auto t = std::dynamic_pointer_cast<T>(e)) out.push_back(std::move(t));
        return out;
    }
    // The first texture of the texture-providing data sources whose key equals `key` and whose type is T.
    template <class T>
    std::shared_ptr<T> getTexture(std::string_view key) const {
        for (const auto& d : datas)
            if (auto* source = dynamic_cast<IDataTextures*>(d.get()))
                for (const auto& texture : source->textures())
                    if (texture && texture->key == key)
                        if (auto t = std::dynamic_pointer_cast<T>(texture)) return t;
        return nullptr;
    }
    // The same over the variable-providing data sources.
    template <class T>
    std::shared_ptr<T> getVariable(std::string_view key) const {
        for (const auto& d : datas)
            if (auto* source = dynamic_cast<IDataVariables*>(d.get()))
                for (const auto& variable : source->variables())
                    if (variable && variable->key == key)
                        if (auto t = std::dynamic_pointer_cast<T>(variable)) return t;
        return nullptr;
    }

    // The per-frame hook (begin-of-frame event): the step when due, then the renderers' draws.
    void processCmd(Platform::RenderContext& context, const std::vector<Platform::Camera*>& cameras);

    // --- authored fields ---
    std::vector<std::shared_ptr<AData>> datas;
    std::vector<std::shared_ptr<AExtend>> extends;
    std::vector<std::shared_ptr<ARender>> renders;
    int num = 512;
    int num2D = 1;
    ParamState computeMode = ParamState::Render;
    bool isResetChannelsOnPlay = false;
    bool isProcessPerCamera = false;
    float step = 0.016666668f;
    int passEmit = 0;
    int passUpdate = 0;
    std::vector<std::shared_ptr<AParticle>> particleDependencies;
    Platform::Ref<ParticleReference> reference;

    // --- run-time state ---
    float _time = 0.0f;
    float timeStart = 0.0f;
    float timer = 0.0f;
    float deltaTime = 0.0f;
    int indexFrame = 0;
    // Camera of the current pass; nullptr when the passes do not run per camera.
    Platform::Camera* cam = nullptr;
    // Command list of the current pass; nullptr outside the passes.
    Platform::CommandBuffer* cmd = nullptr;
    // The property block shared by all parts; made at init.
    std::shared_ptr<Platform::MaterialPropertyBlock> mpb;
    // Raised at every state change, after the state is stored.
    Platform::HandlerList<State> onStateChanged;
    bool isDataStaticSetup = false;
    ParamState stateEnabled = ParamState::All;
    // Set by an ExtendBounds at its setup; owned by `extends`.
    Basic::ExtendBounds* extendBounds = nullptr;

protected:
    virtual bool check() = 0;
    virtual void doInit();
    virtual void doPlay();
    virtual void doDispose();
    virtual void applyParamGlobal();
    virtual void processData(ValueUpdateType type);
    // The system's own simulation step, in the update pass after the update extensions.
    virtual void update(Platform::CommandBuffer& cmd) = 0;

    void doStop();
    void doPause();
    void processCmdSingle(Platform::RenderContext& context);

private:
    void store(State to);
    void hook();
    void unhook();

    State _state = State::None;
    std::uint64_t hook_ = 0;
};

}  // namespace ParticleGPU
