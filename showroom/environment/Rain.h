#pragma once
// The rain: the drops particle system driven by the density (see APrecipitation). Duration default 6 s.

#include "showroom/environment/APrecipitation.h"

namespace Environment {

class Rain : public APrecipitation {
public:
    Rain() : APrecipitation(6.0f) {}
    void fields(Platform::FieldVisitor& v) override;

    // Particles per second at full density.
    int rainDropNum = 2000;

protected:
    int dropNum() const override { return rainDropNum; }
    int densityProperty() const override;
};

}  // namespace Environment
