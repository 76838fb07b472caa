/*
 * Passes a render request to each live source, holding it locked meanwhile.
 */
#include "showroom/scenes/DataCameraRenderSet.h"

namespace Controller::App {

void DataCameraRenderSet::renderOnce() {
    for (const auto& weak : sources_)
        if (auto source = weak.lock(); source && source->rt) source->render();
}

}  // namespace Controller::App
