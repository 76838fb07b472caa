/*
 * Defines the identifiers by passing each member's own name to PropertyId::of during dynamic
 * initialisation; the string selects the shader property, so changing one changes which property
 * is addressed.
 */
#include "showroom/controller/Property.h"

#include "platform/core/PropertyId.h"

namespace Controller {

using Platform::PropertyId;

const int Property::_FXColor = PropertyId::of("_FXColor");
const int Property::_BaseColor = PropertyId::of("_BaseColor");
const int Property::_EmissionColor = PropertyId::of("_EmissionColor");
const int Property::ratio = PropertyId::of("ratio");
const int Property::value = PropertyId::of("value");
const int Property::Highlight = PropertyId::of("Highlight");
const int Property::_Pow = PropertyId::of("_Pow");
const int Property::_Scale = PropertyId::of("_Scale");

}  // namespace Controller
