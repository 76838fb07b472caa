#pragma once
// Base of the pick volumes in the scene and on car models. Every trigger in existence is in one shared
// list, in the order the triggers were created; a tap casts a ray and `pick` chooses the nearest trigger
// it hits. Disabled triggers stay in the list and answer false. Main thread only.

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ray.h"

namespace XInput {

class ATrigger : public Platform::Component {
public:
    ATrigger();
    ATrigger(const ATrigger&) = delete;
    ATrigger& operator=(const ATrigger&) = delete;
    ~ATrigger() override;

    std::string typeName() const override { return "ATrigger"; }

    // Runs when a tap picks this trigger; may be empty.
    std::function<void()> onTrigger;

    // Every live trigger, in creation order.
    static const std::vector<ATrigger*>& triggers();

    // The scene object is active in the hierarchy and the component is enabled.
    bool isEnabled() const;

    // Whether `ray` hits this trigger and at which distance; a disabled trigger answers false with 0.
    bool isTrigger(const Platform::Ray& ray, float& dist) const;

    // The hit trigger with the smallest distance; of equal distances the one earlier in `triggers()`.
    // nullptr when the ray hits none.
    static ATrigger* pick(const Platform::Ray& ray);
    // Picks, then runs the picked trigger's onTrigger if it has one. Returns the picked trigger.
    static ATrigger* pickAndTrigger(const Platform::Ray& ray);

    // The offset of `q` from the line of `ray`, pointing from the line to q; q - origin when the ray has
    // no direction.
    static glm::vec3 perpendicularOffset(const glm::vec3& q, const Platform::Ray& ray);

    void onDestroy() override;

protected:
    // The hit test of an enabled trigger.
    virtual bool hitTest(const Platform::Ray& ray, float& dist) const = 0;

private:
    void unregister();
};

}  // namespace XInput
