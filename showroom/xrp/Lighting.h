#pragma once
// The scene's authored light setup: an XLighting under the name the scenes use.

#include "showroom/xrp/XLighting.h"

namespace XRP {

class Lighting : public XLighting {
public:
    std::string typeName() const override { return "Lighting"; }
};

}  // namespace XRP
