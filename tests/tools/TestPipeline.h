#pragma once
// A stand-in for the concrete car pipeline: publishes itself, exposes the frame's timer poll and state
// advance, and records the state writes it receives (from any thread).

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "showroom/car_rp/CarPipeline.h"

namespace TestSupport {

class TestPipeline : public CarRP::CarPipeline {
public:
    explicit TestPipeline(bool published = true) {
        if (published) publish();
    }
    ~TestPipeline() override { retire(); }

    using CarPipeline::advanceRenderState;
    using CarPipeline::pollTimer;
    using CarPipeline::publish;
    using CarPipeline::retire;

    struct Write {
        CarRP::ERenderState state;
        std::thread::id thread;
    };
    std::vector<Write> writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    // Switches back to Dynamic made on another thread than the one that created the pipeline.
    int foreignDynamicWrites() const { return foreignDynamicWrites_.load(); }

protected:
    void onRenderState(CarRP::ERenderState state) override {
        std::lock_guard lock(mutex_);
        writes_.push_back({state, std::this_thread::get_id()});
        if (state == CarRP::ERenderState::Dynamic && std::this_thread::get_id() != creator_) ++foreignDynamicWrites_;
    }

private:
    const std::thread::id creator_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::vector<Write> writes_;
    std::atomic<int> foreignDynamicWrites_{0};
};

}  // namespace TestSupport
