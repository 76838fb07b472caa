/*
 * Lists the values of a camera view under their content names, for derived views to extend with
 * their own.
 */
#include "showroom/x_input/CamPreset.h"

#include "platform/serialize/FieldVisitor.h"

namespace XInput {

void CamPreset::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    field(v, "origin", origin);
    field(v, "yaw", yaw);
    field(v, "pitch", pitch);
    field(v, "roll", roll);
    field(v, "posZ", posZ);
    field(v, "fov", fov);
    field(v, "yawOffsetFix", yawOffsetFix);
}

}  // namespace XInput
