#pragma once
// A page scene that is also a light source: its light-source weight is the page scene's density.

#include "showroom/environment/ILightProcessData.h"
#include "showroom/scenes/AScene.h"

namespace Controller::App {

class APageSceneLight : public AScene, public Environment::ILightProcessData {
public:
    float density() const override { return AScene::density(); }
    void setDensity(float value) override { AScene::setDensity(value); }
};

}  // namespace Controller::App
