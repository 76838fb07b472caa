/*
 * Makes Transform known to the TypeRegistry under the name "Transform".
 */
#include "platform/serialize/CoreRegistration.h"

#include "platform/core/Transform.h"
#include "platform/serialize/TypeRegistry.h"

namespace Platform {

void registerCoreTypes() { TypeRegistry::add<Transform>("Transform"); }

}  // namespace Platform
