#pragma once
// A FieldVisitor that loads field values from the JSON object of one content object ("fields").
// Absent fields keep their value; a value of the wrong kind is an error at its JSON pointer and leaves
// the field as it was; keys that no field consumed are warnings (content written for another version
// still loads). References are handed to a References implementation, which knows the file.
//
// Value forms: booleans, integers (range-checked for the field's type), numbers, strings; vec2/3/4 as
// arrays of 2/3/4 numbers; quat as [x, y, z, w] or {"euler": [x, y, z]} in degrees; mat4 as 16 numbers
// by column; Color as [r, g, b] or [r, g, b, a] (linear); enumerations as a member name where the type
// declares names, or as an integer; records as objects; lists as arrays.

#include <set>
#include <string>
#include <vector>

#include "platform/serialize/ContentJson.h"
#include "platform/serialize/Diagnostics.h"
#include "platform/serialize/FieldVisitor.h"

namespace Platform {

class JsonReader final : public FieldVisitor {
public:
    class References {
    public:
        virtual ~References() = default;
        // `value` is a JSON object; fills `slot` or reports an error at `pointer`.
        virtual void read(const Json& value, RefSlot& slot, const std::string& pointer) = 0;
    };

    // `fields` must outlive the reader; `pointer` is its JSON pointer; `owner` names the type in
    // warnings about unknown fields. `references` may be null: reference fields are then errors.
    JsonReader(const Json& fields, std::string pointer, std::string owner, Diagnostics& diagnostics, References* references);

    // Reports the keys of the outermost object that no field consumed. Call once after fields().
    void finish();

    void visit(std::string_view name, bool& value) override;
    void visit(std::string_view name, std::int32_t& value) override;
    void visit(std::string_view name, std::uint32_t& value) override;
    void visit(std::string_view name, std::int64_t& value) override;
    void visit(std::string_view name, std::uint64_t& value) override;
    void visit(std::string_view name, float& value) override;
    void visit(std::string_view name, double& value) override;
    void visit(std::string_view name, std::string& value) override;
    void visit(std::string_view name, glm::vec2& value) override;
    void visit(std::string_view name, glm::vec3& value) override;
    void visit(std::string_view name, glm::vec4& value) override;
    void visit(std::string_view name, glm::quat& value) override;
    void visit(std::string_view name, glm::mat4& value) override;
    void visit(std::string_view name, Color& value) override;
    void visitRef(std::string_view name, RefSlot& slot) override;
    void visitEnum(std::string_view name, std::int64_t& value, const EnumInfo& info) override;
    bool beginObject(std::string_view name) override;
    void endObject() override;
    bool beginArray(std::string_view name, std::size_t& size, bool fixedSize) override;
    void endArray() override;
    bool writes() const override { return true; }

private:
    struct Frame {
        const Json* node;
        std::string pointer;
        std::string owner;
        std::size_t next = 0;
        std::set<std::string, std::less<>> consumed;
    };

    // The JSON value for the next field, or nullptr when absent; sets `pointer` to its JSON pointer.
    const Json* take(std::string_view name, std::string& pointer);
    template <class Int>
    void readInteger(std::string_view name, Int& value, const char* typeLabel);
    // Reads an array of `count` numbers (or `minCount`..`count`) into `out`; reports an error otherwise.
    bool readFloats(const Json& node, const std::string& pointer, std::size_t minCount, std::size_t count, float* out);
    void reportUnconsumed(const Frame& frame);

    Diagnostics& diagnostics_;
    References* references_;
    std::vector<Frame> frames_;
};

}  // namespace Platform
