#pragma once
// Marks a stack whose output keeps the scene's alpha for the host to composite; it has no parameters and
// no pass of its own (the uber pass always passes the alpha through). Not a writer.

#include "showroom/fx/AModule.h"

namespace FX {

class ModuleAlphaOutput : public AModule {
public:
    std::string typeName() const override { return "ModuleAlphaOutput"; }
    void applyParams() override {}
};

}  // namespace FX
