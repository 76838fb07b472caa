/*
 * Each type's fields() hands its members, name by name, to a FieldVisitor, so the same visitor can
 * walk Tuning, the Curve values inside it and Spinner. Spinner also appends its life-cycle calls
 * to the one list behind events(), where a test can read their order. registerTestTypes() makes
 * Tuning and Spinner known to the TypeRegistry by name, on top of the core types.
 */
#pragma once
// Small component and data types for the content tests, with one field of every kind.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/serialize/CoreRegistration.h"
#include "platform/serialize/FieldVisitor.h"
#include "platform/serialize/Prefab.h"
#include "platform/serialize/TypeRegistry.h"

namespace TestTypes {

using namespace Platform;

enum class Mode { Idle = 0, Spin = 1, Wobble = 2 };

// The parameter only selects the overload by type; its value is not read. The table is static, so
// the returned span stays valid after the call.
inline std::span<const EnumName> enumNames(Mode) {
    static constexpr EnumName names[] = {{0, "Idle"}, {1, "Spin"}, {2, "Wobble"}};
    return names;
}

// An enumeration without names: travels as an integer.
enum class Flags : std::uint32_t { None = 0, A = 1, B = 2 };

// A plain value with no base class or type name: Tuning holds these directly in a vector, so
// fields() need not be virtual.
struct Curve {
    float start = 0.0f;
    float end = 1.0f;
    std::vector<float> keys;
    void fields(FieldVisitor& v) {
        field(v, "start", start);
        field(v, "end", end);
        field(v, "keys", keys);
    }
};

// A data asset.
class Tuning final : public Object {
public:
    std::string typeName() const override { return "Tuning"; }
    // The quoted names are independent of the C++ member names. A member without a line here is
    // not passed to the visitor.
    void fields(FieldVisitor& v) override {
        field(v, "gain", gain);
        field(v, "count", count);
        field(v, "big", big);
        field(v, "enabled", enabled);
        field(v, "label", label);
        field(v, "mode", mode);
        field(v, "flags", flags);
        field(v, "tint", tint);
        field(v, "offset", offset);
        field(v, "rotation", rotation);
        field(v, "weights", weights);
        field(v, "curves", curves);
        field(v, "switches", switches);
        field(v, "next", next);
    }

    float gain = 1.0f;
    std::int32_t count = 0;
    std::int64_t big = 0;
    bool enabled = false;
    std::string label;
    Mode mode = Mode::Idle;
    Flags flags = Flags::None;
    Color tint = Color::white;
    glm::vec2 offset{0.0f};
    // glm's constructor takes w first, so this is the identity rotation.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 3> weights{0.0f, 0.0f, 0.0f};
    std::vector<Curve> curves;
    // std::vector<bool> packs its bits and hands out proxies, not bool references, so it exercises
    // a different path from other vectors.
    std::vector<bool> switches;
    // Shared ownership: a chain that leads back to itself would keep its own members alive.
    std::shared_ptr<Tuning> next;
};

// Life-cycle calls of every Spinner, as "name.hook".
inline std::vector<std::string>& events() {
    // One list for the whole process, made on first use. Nothing here empties it, so a test that
    // compares the whole list has to clear it first.
    static std::vector<std::string> list;
    return list;
}

class Spinner final : public Component {
public:
    std::string typeName() const override { return "Spinner"; }
    void fields(FieldVisitor& v) override {
        field(v, "speed", speed);
        field(v, "mode", mode);
        field(v, "axis", axis);
        field(v, "target", target);
        field(v, "partner", partner);
        field(v, "other", other);
        field(v, "tuning", tuning);
        field(v, "look", look);
        field(v, "followers", followers);
        field(v, "wheel", wheel);
    }

    void awake() override { record("awake"); }
    void onEnable() override { record("onEnable"); }
    void start() override { record("start"); }
    void update() override {
        ++updates;
        record("update");
    }
    void onDisable() override { record("onDisable"); }
    void onDestroy() override { record("onDestroy"); }

    float speed = 0.0f;
    Mode mode = Mode::Idle;
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    Ref<SceneObject> target;
    Ref<Spinner> partner;
    Ref<Component> other;
    std::shared_ptr<Tuning> tuning;
    Ref<Tuning> look;
    std::vector<Ref<Transform>> followers;
    std::shared_ptr<Prefab> wheel;

    // Runtime state, not a field: never saved or copied.
    int updates = 0;

private:
    // An object called "wheel" yields "wheel.awake". The name is read at the time of the call, so
    // the component must still be attached to its object in every hook, onDestroy included.
    void record(const char* hook) { events().push_back(sceneObject()->name() + "." + hook); }
};

// A component without fields, registered only by the tests that want it.
class Marker final : public Component {
public:
    std::string typeName() const override { return "Marker"; }
};

inline void registerTestTypes() {
    registerCoreTypes();
    TypeRegistry::add<Tuning>("Tuning");
    TypeRegistry::add<Spinner>("Spinner");
}

}  // namespace TestTypes
