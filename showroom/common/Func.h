#pragma once
// Static helpers shared by the car and the application.

namespace Platform {
class Transform;
}

namespace Common {

class Func {
public:
    Func() = delete;

    // Hides an object without disabling it: local Y becomes 0 when visible and 1000 when hidden, X and
    // Z stay. Writes only when Y differs, so an object already in place is left untouched. Objects shown
    // this way are authored at local Y = 0. A missing transform is skipped.
    static void SetVisibility(Platform::Transform* transform, bool visible);

    // Local height of a hidden object.
    static constexpr float hiddenHeight = 1000.0f;
};

}  // namespace Common
