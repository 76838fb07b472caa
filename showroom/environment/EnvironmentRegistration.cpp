#include "showroom/environment/EnvironmentRegistration.h"

#include "platform/serialize/TypeRegistry.h"
#include "showroom/environment/SkySystem.h"

namespace Environment {

void registerEnvironmentTypes() { Platform::TypeRegistry::add<SkySystem>("SkySystem"); }

}  // namespace Environment
