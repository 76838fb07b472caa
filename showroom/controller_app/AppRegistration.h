#pragma once
// Registers every content type the start-up scene uses: the root, the dispatcher, the loader, the car
// and camera types and the pipeline's assets. Call once before loading the scene; repeated calls are
// harmless.

namespace Controller::App {

void registerAppTypes();

}  // namespace Controller::App
