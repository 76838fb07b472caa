/*
 * Stores position, rotation and scale relative to the parent and works out world values by walking
 * up the parents on each call. Nothing is cached, so a change to an ancestor shows at once and the
 * cost grows with depth. World setters convert into the parent's space and store the local result.
 * The tree itself belongs to the SceneObjects: parent, child and find go through the owner, and
 * setParent moves that owner between lists before it restores the world pose and refreshes
 * activation.
 */
#include "platform/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Conventions.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/serialize/FieldVisitor.h"

namespace Platform {

void Transform::fields(FieldVisitor& v) {
    field(v, "localPosition", localPosition_);
    field(v, "localRotation", localRotation_);
    field(v, "localScale", localScale_);
    if (v.writes()) {
        // Only rotations clearly off unit length are normalised: normalising a unit quaternion again can
        // change its last bits, and loading what was saved must give back the same value. A zero (or
        // NaN) quaternion from a file becomes the identity rather than spreading NaN.
        const float lengthSquared = glm::dot(localRotation_, localRotation_);
        // Written as a negated test because a comparison with NaN is false, so NaN takes this
        // branch as well as zero.
        if (!(lengthSquared > 1e-12f)) {
            localRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        } else if (std::abs(lengthSquared - 1.0f) > 1e-5f) {
            localRotation_ = glm::normalize(localRotation_);
        }
    }
}

glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { localRotation_ = eulerToQuat(degrees); }

Transform* Transform::parent() const {
    auto owner = sceneObject();
    return owner && owner->parent() ? &owner->parent()->transform() : nullptr;
}

// The order makes scale act first, then rotation, then translation. With scale 2, a turn of 90
// degrees about z and position (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), then (0, 2, 0),
// then (5, 2, 0).
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = localMatrix();
    // Each ancestor is multiplied on the left, so it acts after the levels below it.
    for (auto p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    auto p = parent();
    // localPosition_ is given in the parent's space, so the parent's matrix applies and this
    // object's own rotation and scale play no part.
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    for (auto p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

// Multiplies the scales axis by axis and ignores rotation. A rotated child of an unevenly scaled
// parent is really sheared, which three factors cannot express.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (auto p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }

void Transform::setPosition(const glm::vec3& p) {
    auto parentTransform = parent();
    localPosition_ = parentTransform ? parentTransform->inverseTransformPoint(p) : p;
}

void Transform::setRotation(const glm::quat& q) {
    auto parentTransform = parent();
    // World rotation is parent times local, so the inverse of the parent's on the left leaves the
    // local part. Normalising keeps rounding errors from building up.
    localRotation_ = glm::normalize(parentTransform ? glm::inverse(parentTransform->rotation()) * q : q);
}

void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(eulerToQuat(degrees)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

// The fourth component is 1 for points, so translation counts, and 0 in the vector versions, where
// it drops out. The direction versions use rotation alone and so keep the length.
glm::vec3 Transform::transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const { return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
glm::vec3 Transform::transformVector(const glm::vec3& v) const { return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f)); }
glm::vec3 Transform::inverseTransformVector(const glm::vec3& v) const { return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0.0f)); }

void Transform::rotate(const glm::vec3& axis, float degrees, bool local) {
    // A zero axis has no direction and normalising it would give NaN, so the call does nothing.
    if (glm::dot(axis, axis) <= 0.0f) return;
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (local) {
        // On the right, q turns about the object's own axes; on the left, as below, about the
        // world's.
        localRotation_ = glm::normalize(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 f = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::dot(f, f) <= 1e-12f) return;
    f = glm::normalize(f);
    glm::vec3 up = worldUp;
    // A zero up, or one parallel to f, gives no right axis. World y replaces it unless f itself is
    // nearly vertical: looking straight up, f.y is 1 and z is used.
    if (glm::length(glm::cross(up, f)) < 1e-6f) up = std::abs(f.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    const glm::vec3 u = glm::cross(f, r);
    // The columns are where the x, y and z axes end up, so z, the forward axis, points at the
    // target.
    setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

std::size_t Transform::childCount() const { return sceneObject() ? sceneObject()->childCount() : 0; }

Transform* Transform::child(std::size_t index) const {
    auto c = sceneObject() ? sceneObject()->child(index) : nullptr;
    return c ? &c->transform() : nullptr;
}

// The walk starts at this transform, so it counts as its own child; setParent relies on that to
// refuse an object as its own parent.
bool Transform::isChildOf(const Transform* ancestor) const {
    for (auto p = this; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

Transform* Transform::find(std::string_view path) const {
    auto found = sceneObject() ? sceneObject()->find(path) : nullptr;
    return found ? &found->transform() : nullptr;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    SceneObject* self = sceneObject();
    if (!self || newParent == parent()) return;
    if (!newParent && !self->scene()) {
        Log::error("Transform.setParent: '" + self->name() + "' is not in a scene and cannot become a root");
        return;
    }
    // Without this test the parent pointers could form a loop, and each walk up to the root would
    // run forever.
    if (newParent && newParent->isChildOf(this)) {
        Log::error("Transform.setParent: '" + self->name() + "' cannot become a child of its own descendant '" +
                   newParent->sceneObject()->name() + "'");
        return;
    }
    // Read before the move, because these values depend on the old chain of parents.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    std::unique_ptr<SceneObject> owned;
    if (SceneObject* oldParent = self->parent()) {
        owned = oldParent->detachChild(self);
    } else if (self->scene()) {
        owned = self->scene()->detachRoot(self);
    }
    if (!owned) {
        Log::error("Transform.setParent: '" + self->name() + "' is a detached root; add it to a scene or a parent first");
        return;
    }

    if (newParent) {
        SceneObject* target = newParent->sceneObject();
        owned->parent_ = target;
        owned->setSceneRecursive(target->scene());
        // Appended directly rather than through addChild, which would run hooks before the world
        // pose is restored.
        target->children_.push_back(std::move(owned));
    } else {
        // Still the scene the object came from, as detachChild clears only the parent pointer.
        Scene* scene = self->scene();
        self->parent_ = nullptr;
        scene->roots_.push_back(std::move(owned));
    }

    if (worldPositionStays) {
        // Converts through the new parent, so it has to follow the relinking above.
        setPosition(worldPos);
        setRotation(worldRot);
        const glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scale of 3 gives 2. An axis on which the parent scale
        // is 0 gets 0, which avoids a division by zero.
        localScale_ = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                                parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                                parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f);
    }
    // Also when the object left the scene for a detached parent: its components are disabled then.
    self->refreshActivation();
}

}  // namespace Platform
