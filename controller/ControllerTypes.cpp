/*
 * Registers by name the types that car content is built from, so that the TypeRegistry can find
 * them when content is read. Render types and the car's content types go in first, followed by the
 * controller's own assets and components.
 */
#include "controller/ControllerTypes.h"

#include "common/CarContentTypes.h"
#include "controller/ACController.h"
#include "controller/CarController.h"
#include "controller/ConfigExtraLight.h"
#include "controller/ConfigExtraLightAnim.h"
#include "controller/ConfigExtraRotate2.h"
#include "controller/ConfigExtraRotateAndTranslate2.h"
#include "controller/ConfigExtraToggle.h"
#include "controller/HdrAsset.h"
#include "controller/LightingAsset.h"
#include "controller/PresetCarController.h"
#include "controller/VersionAsset.h"
#include "platform/render/RenderTypes.h"
#include "platform/serialize/TypeRegistry.h"

namespace Controller {

void registerControllerTypes() {
    using Platform::TypeRegistry;
    // Car prefabs carry renderers and the car's own data types.
    Platform::registerRenderTypes();
    Common::Car::registerCarContentTypes();
    // The text is the name stored content refers to, such as the type field of a bundle manifest,
    // so it has to stay the same even if the class is renamed.
    TypeRegistry::add<VersionAsset>("VersionAsset");
    TypeRegistry::add<LightingAsset>("LightingAsset");
    TypeRegistry::add<HdrAsset>("HdrAsset");
    TypeRegistry::add<PresetCarController>("PresetCarController");
    TypeRegistry::add<ConfigExtraToggle>("ConfigExtraToggle");
    TypeRegistry::add<ConfigExtraLight>("ConfigExtraLight");
    TypeRegistry::add<ConfigExtraLightAnim>("ConfigExtraLightAnim");
    TypeRegistry::add<ConfigExtraRotate2>("ConfigExtraRotate2");
    TypeRegistry::add<ConfigExtraRotateAndTranslate2>("ConfigExtraRotateAndTranslate2");
    TypeRegistry::add<CarController>("CarController");
    TypeRegistry::add<ACController>("ACController");
}

}  // namespace Controller
