#pragma once
// Registers the concrete scenes (and the sky system they show) for authored scenes.

namespace Controller::App {

void registerSceneTypes();

}  // namespace Controller::App
