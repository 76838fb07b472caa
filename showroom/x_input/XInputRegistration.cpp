/*
 * Binds type names to the classes of the camera and input module, so that the registry can find a
 * class from the name in content.
 */
#include "showroom/x_input/XInputRegistration.h"

#include "platform/serialize/TypeRegistry.h"
#include "showroom/x_input/CamController.h"
#include "showroom/x_input/CamControllerPreset.h"
#include "showroom/x_input/CamPreset.h"
#include "showroom/x_input/ObjController.h"
#include "showroom/x_input/TriggerBounds.h"
#include "showroom/x_input/TriggerSphere.h"
#include "showroom/x_input/TriggerSphereWithScale.h"

namespace XInput {

void registerXInputTypes() {
    using Platform::TypeRegistry;
    // These strings are what content refers to, so changing one here also means changing the
    // content that uses it.
    TypeRegistry::add<CamPreset>("CamPreset");
    TypeRegistry::add<CamControllerPreset>("CamControllerPreset");
    TypeRegistry::add<CamController>("CamController");
    TypeRegistry::add<ObjController>("ObjController");
    TypeRegistry::add<TriggerBounds>("TriggerBounds");
    TypeRegistry::add<TriggerSphere>("TriggerSphere");
    TypeRegistry::add<TriggerSphereWithScale>("TriggerSphereWithScale");
}

}  // namespace XInput
