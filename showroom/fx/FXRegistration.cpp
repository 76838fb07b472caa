#include "showroom/fx/FXRegistration.h"

#include "showroom/fx/PostProcessingAsset.h"
#include "platform/serialize/TypeRegistry.h"

namespace FX {

void registerFXTypes() { Platform::TypeRegistry::add<PostProcessingAsset>("PostProcessingAsset"); }

}  // namespace FX
