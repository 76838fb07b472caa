/*
 * Exposes the extra's identifying bits to the field visitor.
 */
#include "showroom/common/AConfigExtra.h"

#include "platform/serialize/FieldVisitor.h"

namespace Common::Car {

void AConfigExtra::fields(Platform::FieldVisitor& v) { Platform::field(v, "id", id); }

}  // namespace Common::Car
