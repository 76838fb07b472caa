#pragma once
// A FieldVisitor that writes field values into a JSON object, in the forms JsonReader reads (see there).
// Floats are written with the fewest digits that read back as the same float, so that saved files stay
// readable and a save -> load -> save round trip gives the same text. Non-finite numbers have no JSON
// form: they are errors. References are handed to a References implementation, which knows the file.

#include <string>
#include <vector>

#include "platform/serialize/ContentJson.h"
#include "platform/serialize/Diagnostics.h"
#include "platform/serialize/FieldVisitor.h"

namespace Platform {

class JsonWriter final : public FieldVisitor {
public:
    class References {
    public:
        virtual ~References() = default;
        // The JSON form of the reference held by `slot` (which is not empty); reports errors at `pointer`.
        virtual Json write(const RefSlot& slot, const std::string& pointer) = 0;
    };

    // `pointer` is the JSON pointer of the object written, for messages. `references` may be null:
    // non-empty reference fields are then errors.
    JsonWriter(std::string pointer, Diagnostics& diagnostics, References* references);

    // The object written so far.
    Json take();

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
    bool writes() const override { return false; }

private:
    struct Frame {
        Json value;
        std::string name;
        std::string pointer;
    };

    // The pointer the next field will have.
    std::string pointerOf(std::string_view name) const;
    void put(std::string_view name, Json value);
    Json number(std::string_view name, float value);
    Json numbers(std::string_view name, const float* values, std::size_t count);

    Diagnostics& diagnostics_;
    References* references_;
    std::vector<Frame> frames_;
};

}  // namespace Platform
