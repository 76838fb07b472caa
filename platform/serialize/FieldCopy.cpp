/*
 * Copies fields in two walks: the Recorder flattens the source's fields into a tape of typed
 * values, then the Player walks the target's fields and takes the entries back in the same order.
 * Names are ignored, so entries are matched by position and type alone. The first mismatch stops
 * further copying, but fields already written keep their new values.
 */
#include "platform/serialize/FieldCopy.h"

#include <string>
#include <variant>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/serialize/FieldVisitor.h"

namespace Platform {
namespace {

// Both forms of a reference: shared is empty for a weak field, while for an owning field it keeps
// the target alive as long as the tape exists.
struct RefValue {
    Object* raw;
    std::shared_ptr<Object> shared;
};
struct ArraySize {
    std::size_t size;
};
using Value = std::variant<bool, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double, std::string, glm::vec2,
                           glm::vec3, glm::vec4, glm::quat, glm::mat4, Color, RefValue, ArraySize>;

class Recorder final : public UniformFieldVisitor<Recorder> {
public:
    template <class T>
    void value(std::string_view, T& v) {
        tape.emplace_back(v);
    }
    void visitRef(std::string_view, RefSlot& slot) override { tape.emplace_back(RefValue{slot.get(), slot.getShared()}); }
    void visitEnum(std::string_view, std::int64_t& v, const EnumInfo&) override { tape.emplace_back(v); }
    bool beginObject(std::string_view) override { return true; }
    void endObject() override {}
    bool beginArray(std::string_view, std::size_t& size, bool) override {
        tape.emplace_back(ArraySize{size});
        return true;
    }
    void endArray() override {}
    bool writes() const override { return false; }

    std::vector<Value> tape;
};

class Player final : public UniformFieldVisitor<Player> {
public:
    Player(std::vector<Value>& tape, const RefRemap& remap) : tape_(tape), remap_(remap) {}

    template <class T>
    void value(std::string_view, T& v) {
        if (const T* recorded = next<T>()) v = *recorded;
    }
    void visitRef(std::string_view, RefSlot& slot) override {
        const RefValue* recorded = next<RefValue>();
        if (!recorded) return;
        if (recorded->raw && remap_) {
            if (auto replacement = remap_(recorded->raw)) {
                // A slot refuses a replacement of the wrong type, and an owning slot refuses any
                // that is not null; the reference is then cleared instead of keeping its previous
                // value.
                if (!slot.set(*replacement)) slot.set(nullptr);
                return;
            }
        }
        if (slot.owning()) {
            slot.setShared(recorded->shared);
        } else {
            slot.set(recorded->raw);
        }
    }
    void visitEnum(std::string_view, std::int64_t& v, const EnumInfo&) override {
        if (const auto* recorded = next<std::int64_t>()) v = *recorded;
    }
    bool beginObject(std::string_view) override { return !mismatch; }
    void endObject() override {}
    bool beginArray(std::string_view, std::size_t& size, bool fixedSize) override {
        const ArraySize* recorded = next<ArraySize>();
        if (!recorded || (fixedSize && recorded->size != size)) {
            mismatch = true;
            return false;
        }
        // Handing the size back makes field() resize a vector before visiting its elements: with 3
        // recorded integers, a target holding 1 grows to 3 and then takes the next three entries.
        size = recorded->size;
        return true;
    }
    void endArray() override {}
    bool writes() const override { return true; }

    bool mismatch = false;

private:
    template <class T>
    const T* next() {
        // The position advances only on a match, and mismatch stays set, so the fields after a
        // failure are left as they are.
        if (mismatch || position_ >= tape_.size() || !std::holds_alternative<T>(tape_[position_])) {
            mismatch = true;
            return nullptr;
        }
        return &std::get<T>(tape_[position_++]);
    }

    std::vector<Value>& tape_;
    const RefRemap& remap_;
    std::size_t position_ = 0;
};

}  // namespace

bool copyFields(Object& from, Object& to, const RefRemap& remap) {
    Recorder recorder;
    from.fields(recorder);
    Player player(recorder.tape, remap);
    to.fields(player);
    if (player.mismatch) {
        Log::error("copyFields: the fields of " + from.typeName() + " '" + from.name() + "' did not match those of " + to.typeName() +
                   "; the copy is incomplete");
        return false;
    }
    return true;
}

}  // namespace Platform
