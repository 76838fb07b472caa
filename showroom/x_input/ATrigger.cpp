/*
 * Keeps a process-wide list of the existing triggers and finds the nearest one a ray hits.
 * Construction enters a trigger in the list, and destruction takes it out. Picking asks each
 * enabled trigger for its hit distance, and the winner's action may then run.
 */
#include "showroom/x_input/ATrigger.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/core/SceneObject.h"

namespace XInput {
namespace {

// Lives for the whole run: triggers destroyed during static destruction still find it.
std::vector<ATrigger*>& registry() {
    static auto* list = new std::vector<ATrigger*>();
    return *list;
}

}  // namespace

ATrigger::ATrigger() {
    auto& list = registry();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

ATrigger::~ATrigger() { unregister(); }

void ATrigger::onDestroy() { unregister(); }

// Runs from both onDestroy and the destructor; erasing an absent pointer does nothing, so the
// second call is harmless.
void ATrigger::unregister() { std::erase(registry(), this); }

const std::vector<ATrigger*>& ATrigger::triggers() { return registry(); }

bool ATrigger::isEnabled() const { return isActiveAndEnabled(); }

bool ATrigger::isTrigger(const Platform::Ray& ray, float& dist) const {
    dist = 0.0f;
    if (!isEnabled()) return false;
    return hitTest(ray, dist);
}

ATrigger* ATrigger::pick(const Platform::Ray& ray) {
    ATrigger* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    // The loop walks the live list, so a hit test must not create or destroy triggers.
    for (ATrigger* trigger : registry()) {
        float dist = 0.0f;
        // The strict comparison lets the trigger registered first win at equal distances.
        if (trigger->isTrigger(ray, dist) && dist < bestDist) {
            best = trigger;
            bestDist = dist;
        }
    }
    return best;
}

ATrigger* ATrigger::pickAndTrigger(const Platform::Ray& ray) {
    ATrigger* picked = pick(ray);
    if (picked && picked->onTrigger) {
        // A copy: the action may replace or clear onTrigger, or destroy the trigger.
        const auto action = picked->onTrigger;
        action();
    }
    return picked;
}

glm::vec3 ATrigger::perpendicularOffset(const glm::vec3& q, const Platform::Ray& ray) {
    const glm::vec3 a = ray.direction() * 100.0f;
    const glm::vec3 v = q - ray.origin();
    const float aa = glm::dot(a, a);
    if (aa < std::numeric_limits<float>::denorm_min()) return v;
    // The factor 100 cancels out here: for a ray from the origin along z, q = (3, 4, 5) gives (3,
    // 4, 0).
    return v - a * (glm::dot(v, a) / aa);
}

}  // namespace XInput
