#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the conversions between
// local and world space. The hierarchy itself is owned by SceneObject; Transform reads it. World space
// is left-handed (+X right, +Y up, +Z forward); Euler angles are degrees applied Z, then X, then Y.

#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace Platform {

class Transform final : public Component {
public:
    std::string typeName() const override { return "Transform"; }
    void fields(FieldVisitor& v) override;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    void setLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); }
    void setLocalScale(const glm::vec3& s) { localScale_ = s; }
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    // Rotation only: unaffected by scale and position.
    glm::vec3 transformDirection(const glm::vec3& d) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const;
    // Rotation and scale, no position.
    glm::vec3 transformVector(const glm::vec3& v) const;
    glm::vec3 inverseTransformVector(const glm::vec3& v) const;

    // Rotates about `axis` (in local space when `local`, else world space) by `degrees`.
    void rotate(const glm::vec3& axis, float degrees, bool local = true);
    // Turns forward towards `target`, keeping `worldUp` as the up hint.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    Transform* parent() const;
    std::size_t childCount() const;
    Transform* child(std::size_t index) const;
    // Moves this object under `parent` (nullptr: to the scene's roots). With `worldPositionStays` the
    // world pose is kept, else the local pose.
    void setParent(Transform* parent, bool worldPositionStays = true);
    // Descendant by relative path "A/B/C", or nullptr.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform* ancestor) const;

private:
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

}  // namespace Platform
