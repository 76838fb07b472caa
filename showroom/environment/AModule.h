#pragma once
// Base of the environment modules: plain authored records inside the sky system, updated by it in a
// fixed order when dirty. Main thread only.

#include "platform/serialize/FieldVisitor.h"

namespace Environment {

class SkySystem;

class AModule {
public:
    virtual ~AModule() = default;

    // Stores the owner; modules build their resources here (every time the sky system is enabled).
    virtual void setup(SkySystem& owner) { skySystem = &owner; }
    virtual void update() = 0;
    // Releases what setup built (every time the sky system is disabled).
    virtual void destroy() = 0;
    virtual void fields(Platform::FieldVisitor&) {}

    SkySystem* skySystem = nullptr;
    bool isDirty = true;
};

}  // namespace Environment
