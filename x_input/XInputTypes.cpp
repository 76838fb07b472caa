/*
 * Registers the input controllers, presets and triggers with the platform's type registry, each
 * under a fixed string name.
 */
#include "x_input/XInputTypes.h"

#include "platform/serialize/TypeRegistry.h"
#include "x_input/CamController.h"
#include "x_input/CamControllerPreset.h"
#include "x_input/CamPreset.h"
#include "x_input/ObjController.h"
#include "x_input/TriggerBounds.h"
#include "x_input/TriggerSphere.h"
#include "x_input/TriggerSphereWithScale.h"

namespace XInput {

void registerXInputTypes() {
    using Platform::TypeRegistry;
    // The strings are written by hand, so renaming a class leaves its registered name as it was
    // until the string changes too.
    TypeRegistry::add<CamPreset>("CamPreset");
    TypeRegistry::add<CamControllerPreset>("CamControllerPreset");
    TypeRegistry::add<CamController>("CamController");
    TypeRegistry::add<ObjController>("ObjController");
    TypeRegistry::add<TriggerBounds>("TriggerBounds");
    TypeRegistry::add<TriggerSphere>("TriggerSphere");
    TypeRegistry::add<TriggerSphereWithScale>("TriggerSphereWithScale");
}

}  // namespace XInput
