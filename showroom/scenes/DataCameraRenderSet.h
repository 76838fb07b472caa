#pragma once
// The car render of the precipitation behind the sky-system scene's seam: the camera-render data sources
// of the rain and snow particle systems, each asked for one render per request. A source whose system was
// never set up (no target yet) or is gone is skipped. Main thread only.

#include <memory>
#include <vector>

#include "showroom/particle_gpu/DataCameraRender.h"
#include "showroom/scenes/IDataCameraRender.h"

namespace Controller::App {

class DataCameraRenderSet : public IDataCameraRender {
public:
    explicit DataCameraRenderSet(std::vector<std::weak_ptr<ParticleGPU::DataCameraRender>> sources)
        : sources_(std::move(sources)) {}

    void renderOnce() override;

private:
    std::vector<std::weak_ptr<ParticleGPU::DataCameraRender>> sources_;
};

}  // namespace Controller::App
