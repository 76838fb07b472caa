/*
 * Lists a view's behaviour and limits after the fields of the plain view, so one record holds
 * both.
 */
#include "showroom/x_input/CamControllerPreset.h"

#include "platform/serialize/FieldVisitor.h"

namespace XInput {

void CamControllerPreset::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    // Without this call the origin, angles, distance and field of view would be missing from the
    // record.
    CamPreset::fields(v);
    field(v, "isPitchReverse", isPitchReverse);
    field(v, "zoomMode", zoomMode);
    field(v, "isLimitRange", isLimitRange);
    field(v, "yawRange", yawRange);
    field(v, "pitchRange", pitchRange);
    field(v, "posZRange", posZRange);
    field(v, "fovRange", fovRange);
    field(v, "extentRangeX", extentRangeX);
    field(v, "extentRangeY", extentRangeY);
    field(v, "extentRangeZ", extentRangeZ);
}

}  // namespace XInput
