/*
 * Gives a component its object's transform and its effective active state, and lets it be switched
 * on and off. Enabling is handed to the owner, while disabling runs onDisable here. Hooks go
 * through invoke, so a throwing one does not stop the caller.
 */
#include "platform/core/Component.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Platform {

Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? &owner_->transform() : nullptr; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->scene() && owner_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Outside a scene only the flag changes and no hook runs.
    if (!owner_ || !owner_->scene() || destroyed_) return;
    if (enabled) {
        owner_->activateComponent(*this);
    } else if (live_) {
        // Cleared before the hook, so code called from onDisable already sees the component as not
        // live.
        live_ = false;
        invoke(&Component::onDisable, "onDisable");
    }
}

void Component::invoke(void (Component::*hook)(), const char* phase) {
    try {
        (this->*hook)();
    } catch (const std::exception& e) {
        Log::exception(typeName() + "." + phase + ": " + e.what());
    } catch (...) {
        Log::exception(typeName() + "." + phase + ": unknown exception");
    }
}

}  // namespace Platform
