/*
 * Enters the Transform component type in the TypeRegistry as "Transform".
 */
#include "platform/serialize/CoreTypes.h"

#include "platform/core/Transform.h"
#include "platform/serialize/TypeRegistry.h"

namespace Platform {

void registerCoreTypes() { TypeRegistry::add<Transform>("Transform"); }

}  // namespace Platform
