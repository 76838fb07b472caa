/*
 * Drives a particle system from its state changes to its GPU work. setState moves between the
 * states; doInit makes the shared property block and sets up the parts, and doPlay hooks
 * processCmd to the begin-of-frame event. From then on processCmd compares its own clock with the
 * last step, runs processCmdSingle when more than `step` has passed, and lets the renderers draw
 * whether or not a step ran. The parts share `mpb`, and during a pass also `cmd` and `cam`.
 */
#include "showroom/particle_gpu/AParticle.h"

#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderPipelineManager.h"
#include "showroom/particle_gpu/Property.h"
#include "showroom/particle_gpu/basic/ExtendBounds.h"
#include "showroom/xrp/CommandBufferPool.h"
#include "showroom/xrp/XPipeline.h"

namespace ParticleGPU {

AParticle::AParticle() = default;

// The hook's lambda captures this, so the hook must go before the object does.
AParticle::~AParticle() { unhook(); }

// Handlers see the new state but run before the transition's step: at a first Init they find no
// property block yet.
void AParticle::store(State to) {
    _state = to;
    onStateChanged.raise(to);
}

// Longer moves pass through the states between: None to Paused raises Init, Playing and Paused in
// turn, running doInit and doPlay on the way.
void AParticle::setState(State to) {
    const State from = _state;
    if (from == to) return;
    if (to == State::None) {
        store(to);
        doStop();
        doDispose();
        return;
    }
    switch (from) {
    case State::None:
        // A failed check leaves the system in None, with no event and no setup.
        if (!check()) return;
        store(State::Init);
        doInit();
        // A part's setup may have changed the state; continue only from Init.
        if (to != State::Init && _state == State::Init) setState(to);
        return;
    case State::Init:
        if (to == State::Playing) {
            store(to);
            doPlay();
        } else {
            setState(State::Playing);
            if (_state == State::Playing) setState(State::Paused);
        }
        return;
    case State::Playing:
        store(to);
        if (to == State::Init) doStop();
        return;
    case State::Paused:
        store(to);
        if (to == State::Init) doPause();
        return;
    }
}

void AParticle::setPlaying(bool playing) {
    if (playing) {
        setState(State::Playing);
    } else if (isPlaying()) {
        setState(State::Init);
    }
}

void AParticle::init(ParticleReference* ref) {
    // Stored first, because doInit hands the reference on to the dependencies.
    reference = ref;
    setState(State::Init);
}

Platform::Bounds AParticle::bounds() const {
    if (extendBounds) return extendBounds->bounds;
    return Platform::Bounds(glm::vec3(0.0f), glm::vec3(10000.0f));
}

void AParticle::hook() {
    if (hook_) return;
    hook_ = Platform::RenderPipelineManager::beginFrameRendering().add(
        [this](Platform::RenderContext& context, const std::vector<Platform::Camera*>& cameras) { processCmd(context, cameras); });
}

void AParticle::unhook() {
    if (!hook_) return;
    Platform::RenderPipelineManager::beginFrameRendering().remove(hook_);
    hook_ = 0;
}

void AParticle::doInit() {
    unhook();
    // Made before the setups, so that parts can reach it through their owner. The new block is
    // empty, hence the cleared flag, which has Static data written again at the next step.
    mpb = std::make_shared<Platform::MaterialPropertyBlock>();
    isDataStaticSetup = false;
    for (const auto& d : datas)
        if (d) d->setup(this);
    for (const auto& e : extends)
        if (e) e->setup(this);
    for (const auto& r : renders)
        if (r) r->setup(this);
    for (const auto& dependency : particleDependencies) {
        if (!dependency) continue;
        dependency->reference = reference;
        dependency->setState(State::Init);
    }
}

void AParticle::doPlay() {
    _time = 0.0f;
    indexFrame = 0;
    // Time is counted from here: if the clock reads 12.50 at play, a frame at 12.52 has a timer of
    // 0.02.
    timeStart = XRP::XPipeline::time;
    hook();
    for (const auto& dependency : particleDependencies)
        if (dependency) dependency->setState(State::Playing);
}

void AParticle::doStop() {
    unhook();
    // A dependency still in None is left alone, since setState(Init) would set it up.
    for (const auto& dependency : particleDependencies)
        if (dependency && dependency->isPlaying()) dependency->setState(State::Init);
}

void AParticle::doPause() {
    unhook();
    for (const auto& dependency : particleDependencies)
        if (dependency) dependency->setState(State::Paused);
}

void AParticle::doDispose() {
    for (const auto& e : extends)
        if (e) e->dispose();
    for (const auto& d : datas)
        if (d) d->dispose();
    for (const auto& dependency : particleDependencies)
        if (dependency) dependency->setState(State::None);
}

void AParticle::applyParamGlobal() {
    mpb->setFloat(Property::time, timer);
    mpb->setFloat(Property::deltaTime, deltaTime);
    mpb->setInt(Property::indexFrame, indexFrame);
    mpb->setInt(Property::numParticle, num);
    mpb->setInt(Property::numParticleBuffer, num2D);
}

void AParticle::processData(ValueUpdateType type) {
    for (const auto& d : datas) {
        if (!d) continue;
        d->particle = this;
        d->process(type, *mpb);
    }
}

void AParticle::processCmd(Platform::RenderContext& context, const std::vector<Platform::Camera*>& cameras) {
    // While paused the timer reads 0, so no step falls due, yet the draws below go on.
    timer = _state == State::Playing ? XRP::XPipeline::time - timeStart : 0.0f;
    // At most one step runs per frame, and it covers all the time since the last one. With frames
    // of 0.010 s and a step of 0.0167, nothing runs at 0.010, then at 0.020 one step runs with a
    // deltaTime of 0.020.
    if (timer - _time > step) {
        deltaTime = timer - _time;
        _time = timer;
        indexFrame += 1;
        applyParamGlobal();
        if (isProcessPerCamera) {
            // Still one step: the time values and indexFrame are the same for each camera, while
            // Dynamic data and the passes are repeated.
            for (Platform::Camera* camera : cameras) {
                if (!camera || camera->cameraType() == Platform::CameraType::Preview) continue;
                cam = camera;
                processCmdSingle(context);
            }
        } else {
            cam = nullptr;
            processCmdSingle(context);
        }
    }
    if (has(computeMode, ParamState::Render) && has(stateEnabled, ParamState::Render)) {
        for (const auto& r : renders)
            if (r && r->enable) r->process();
    }
}

void AParticle::processCmdSingle(Platform::RenderContext& context) {
    // Only doInit clears this flag here, so stopping and playing again does not repeat the Static
    // data; the block still holds it.
    if (!isDataStaticSetup) {
        isDataStaticSetup = true;
        processData(ValueUpdateType::Static);
    }
    processData(ValueUpdateType::Dynamic);
    auto buffer = XRP::CommandBufferPool::Get("Particle Compute");
    cmd = buffer.get();
    cmd->beginSample("Particle");
    // A pass needs its bit in both masks. With the default computeMode of Render, emit and update
    // are skipped whatever stateEnabled says.
    const auto runs = [&](ParamState pass) { return has(computeMode, pass) && has(stateEnabled, pass); };
    const auto extensions = [&](ParamState pass) {
        for (const auto& e : extends)
            if (e && has(e->state(), pass)) e->process(pass);
    };
    if (runs(ParamState::Emit)) extensions(ParamState::Emit);
    if (runs(ParamState::Update)) {
        extensions(ParamState::Update);
        update(*cmd);
    }
    if (runs(ParamState::Render)) extensions(ParamState::Render);
    cmd->endSample("Particle");
    context.executeCommandBuffer(*cmd);
    // Cleared before the buffer returns to the pool, so that no part can go on recording through
    // `cmd`.
    cmd = nullptr;
    XRP::CommandBufferPool::Release(std::move(buffer));
}

}  // namespace ParticleGPU
