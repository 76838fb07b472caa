#pragma once
// The snow: the flakes particle system driven by the density (see APrecipitation). Duration default 13 s.

#include "showroom/environment/APrecipitation.h"

namespace Environment {

class Snow : public APrecipitation {
public:
    Snow() : APrecipitation(13.0f) {}
    void fields(Platform::FieldVisitor& v) override;

    // Particles per second at full density.
    int snowDropNum = 600;

protected:
    int dropNum() const override { return snowDropNum; }
    int densityProperty() const override;
};

}  // namespace Environment
