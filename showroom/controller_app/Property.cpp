/*
 * Resolves the shader property names into integer identifiers during static initialisation, so
 * static initialisers in other source files must not read them: the order between source files is
 * not fixed.
 */
#include "showroom/controller_app/Property.h"

#include "platform/core/PropertyId.h"

namespace Controller::App {

using Platform::PropertyId;

// Each string has to match the name used in the shaders exactly, including case and any leading
// underscore.
const int Property::lineOffset = PropertyId::of("lineOffset");
const int Property::textX = PropertyId::of("textX");
const int Property::textY = PropertyId::of("textY");
const int Property::ratioCharger = PropertyId::of("ratioCharger");
const int Property::_Alpha = PropertyId::of("_Alpha");
const int Property::timeDriving = PropertyId::of("timeDriving");
const int Property::carRange = PropertyId::of("carRange");
const int Property::driving = PropertyId::of("driving");
const int Property::pointLight = PropertyId::of("pointLight");
const int Property::ratioHighlight = PropertyId::of("ratioHighlight");
const int Property::maskGlobal = PropertyId::of("maskGlobal");
const int Property::paramY = PropertyId::of("paramY");
const int Property::_Color0 = PropertyId::of("_Color0");
const int Property::_Color1 = PropertyId::of("_Color1");

}  // namespace Controller::App
