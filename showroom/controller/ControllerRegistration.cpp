/*
 * Fills the type registry with what car and lighting content needs, so that this content can be
 * loaded by type name. The renderer types and the shared car types come in through their own
 * registration functions, then the classes of this module are added one by one.
 */
#include "showroom/controller/ControllerRegistration.h"

#include "showroom/common/CarContentRegistration.h"
#include "showroom/controller/ACController.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller/ConfigExtraLight.h"
#include "showroom/controller/ConfigExtraLightAnim.h"
#include "showroom/controller/ConfigExtraRotate2.h"
#include "showroom/controller/ConfigExtraRotateAndTranslate2.h"
#include "showroom/controller/ConfigExtraToggle.h"
#include "showroom/controller/HdrAsset.h"
#include "showroom/controller/LightingAsset.h"
#include "showroom/controller/PresetCarController.h"
#include "showroom/controller/VersionAsset.h"
#include "platform/render/RenderRegistration.h"
#include "platform/serialize/TypeRegistry.h"

namespace Controller {

void registerControllerTypes() {
    using Platform::TypeRegistry;
    // Car prefabs carry renderers and the car's own data types.
    Platform::registerRenderTypes();
    Common::Car::registerCarContentTypes();
    TypeRegistry::add<VersionAsset>("VersionAsset");
    // HdrAsset derives from LightingAsset, yet each has its own entry because each is registered
    // under its own name.
    TypeRegistry::add<LightingAsset>("LightingAsset");
    TypeRegistry::add<HdrAsset>("HdrAsset");
    TypeRegistry::add<PresetCarController>("PresetCarController");
    // For the extras the string equals what typeName() returns; keep the two in step. A new extra
    // class needs its own entry here.
    TypeRegistry::add<ConfigExtraToggle>("ConfigExtraToggle");
    TypeRegistry::add<ConfigExtraLight>("ConfigExtraLight");
    TypeRegistry::add<ConfigExtraLightAnim>("ConfigExtraLightAnim");
    TypeRegistry::add<ConfigExtraRotate2>("ConfigExtraRotate2");
    TypeRegistry::add<ConfigExtraRotateAndTranslate2>("ConfigExtraRotateAndTranslate2");
    TypeRegistry::add<CarController>("CarController");
    TypeRegistry::add<ACController>("ACController");
}

}  // namespace Controller
