#pragma once
// Registers the environment's content types ("SkySystem") with the type registry.

namespace Environment {

void registerEnvironmentTypes();

}  // namespace Environment
