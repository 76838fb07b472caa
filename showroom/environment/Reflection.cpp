#include "showroom/environment/Reflection.h"

#include "platform/render/Material.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/xrp/ReflectionSystem.h"

namespace Environment {

void Reflection::fields(Platform::FieldVisitor& v) { Platform::field(v, "shader", shader); }

void Reflection::setSrc(std::shared_ptr<Platform::Texture> texture) {
    if (texture == _src) return;
    _src = std::move(texture);
    isDirty = true;
    XRP::ReflectionSystem::setup(_src, shader ? std::make_shared<Platform::Material>(shader, "Reflection") : nullptr);
}

void Reflection::update() {
    XRP::ReflectionSystem::update();
    CarRP::CarPipeline::startRender(1.0f);
}

bool Reflection::process() { return XRP::ReflectionSystem::process(); }

}  // namespace Environment
