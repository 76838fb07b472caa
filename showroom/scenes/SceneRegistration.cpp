/*
 * Adds the scene classes to the type registry, each under a text name, after having the
 * environment types registered. One call to registerSceneTypes therefore covers both groups,
 * including the sky system that SceneSkySystem holds a reference to.
 */
#include "showroom/scenes/SceneRegistration.h"

#include "platform/serialize/TypeRegistry.h"
#include "showroom/environment/EnvironmentRegistration.h"
#include "showroom/scenes/SceneBlank.h"
#include "showroom/scenes/SceneCharger.h"
#include "showroom/scenes/SceneEnergyCenter.h"
#include "showroom/scenes/SceneFestival.h"
#include "showroom/scenes/SceneSkySystem.h"

namespace Controller::App {

void registerSceneTypes() {
    Environment::registerEnvironmentTypes();
    Platform::TypeRegistry::add<SceneSkySystem>("SceneSkySystem");
    Platform::TypeRegistry::add<SceneBlank>("SceneBlank");
    Platform::TypeRegistry::add<SceneCharger>("SceneCharger");
    Platform::TypeRegistry::add<SceneEnergyCenter>("SceneEnergyCenter");
    Platform::TypeRegistry::add<SceneFestival>("SceneFestival");
}

}  // namespace Controller::App
