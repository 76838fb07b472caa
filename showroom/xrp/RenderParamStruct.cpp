#include "showroom/xrp/RenderParamStruct.h"

#include "platform/serialize/FieldVisitor.h"

namespace XRP {

void RenderParamStruct::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "matShared", matShared);
    field(v, "layer", layer);
    field(v, "isInstance", isInstance);
}

const std::shared_ptr<Platform::Material>& RenderParamStruct::mat() {
    // The module only ever runs as the application (there is no editing mode), so isInstance always
    // applies.
    if (!isInstance || !matShared) return matShared;
    if (!matInstance) {
        matInstance = std::make_shared<Platform::Material>(*matShared);
        matInstance->setName("Instance");
    }
    return matInstance;
}

}  // namespace XRP
