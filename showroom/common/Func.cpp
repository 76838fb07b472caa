/*
 * Moves an object between its shown and hidden local height; the early return spares a transform
 * write when nothing would change.
 */
#include "showroom/common/Func.h"

#include "platform/core/Transform.h"

namespace Common {

void Func::SetVisibility(Platform::Transform* transform, bool visible) {
    if (!transform) return;
    const float y = visible ? 0.0f : hiddenHeight;
    glm::vec3 position = transform->localPosition();
    if (position.y == y) return;
    position.y = y;
    transform->setLocalPosition(position);
}

}  // namespace Common
