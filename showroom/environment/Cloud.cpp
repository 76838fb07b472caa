/*
 * Feeds the cloud material from three inputs: the cloud density shapes the layer, the time of day
 * gives the light colour, and the overcast density gives the cloud colour. The sky density scales
 * visibility and alpha.
 */
#include "showroom/environment/Cloud.h"

#include <algorithm>

#include "showroom/car_rp/CarPipeline.h"
#include "showroom/environment/Property.h"
#include "showroom/environment/SkySystem.h"

namespace Environment {

// Reading content writes _density directly, past setDensity; isDirty starts out true, so a first
// update is still due.
void Cloud::fields(Platform::FieldVisitor& v) {
    Platform::field(v, "_density", _density);
    Platform::field(v, "meshRenderer", meshRenderer);
    Platform::field(v, "colorLight", colorLight);
    Platform::field(v, "colorCloud", colorCloud);
}

void Cloud::setDensity(float value) {
    if (value == _density) return;
    _density = value;
    isDirty = true;
    if (skySystem) skySystem->planet.isDirty = true;
}

void Cloud::update() {
    const float skyDensity = skySystem->density();
    std::shared_ptr<Platform::Material> material;
    if (auto* renderer = meshRenderer.get()) {
        material = renderer->material();
        renderer->setEnabled(_density * skyDensity > 0.0f);
    }
    if (skyDensity > 0.0f && material) {
        const Platform::Color cc = colorCloud.evaluate(skySystem->yin.density());
        const Platform::Color cl = colorLight.evaluate(skySystem->time());
        // The cloud colour's alpha is the blend weight: 0 keeps the light colour, 0.25 moves it a
        // quarter of the way, 1 replaces it.
        material->setColor(Property::_FlatCloudsLightColor, Platform::Color::lerp(cl, cc, std::clamp(cc.a, 0.0f, 1.0f)));
        material->setColor(Property::_FlatCloudsAmbientColor, cc);
        // The first parameter runs from 0.9 to 1.2, so density 0.5 gives 1.05.
        material->setVector(Property::_FlatCloudsParams,
                            {0.9f + 0.3f * std::clamp(_density, 0.0f, 1.0f), 2.975f, 200.0f, 1.0f});
        material->setFloat(Property::_Alpha, skyDensity);
    }
    CarRP::CarPipeline::startRender(1.0f);
}

}  // namespace Environment
