/*
 * Builds the JSON from the inside out. Each open object or array has a frame holding its partly
 * built value; visits convert a field and put() it into the top frame, and closing a frame moves
 * its value into the one below. The bottom frame is the result, which take() hands over. A value
 * that cannot be saved is reported and written as null, so the rest is still produced.
 */
#include "platform/serialize/JsonWriter.h"

#include <charconv>
#include <cmath>

#include "platform/core/Color.h"

namespace Platform {

JsonWriter::JsonWriter(std::string pointer, Diagnostics& diagnostics, References* references)
    : diagnostics_(diagnostics), references_(references) {
    frames_.push_back(Frame{Json::object(), {}, std::move(pointer)});
}

// Moves the result out, so call it once, after every nested object and array has been closed.
Json JsonWriter::take() { return std::move(frames_.front().value); }

// For an array the current size is the index the next element will get: with two elements stored,
// the pointer ends in 2. It must therefore be asked for before put() adds the value.
std::string JsonWriter::pointerOf(std::string_view name) const {
    const Frame& top = frames_.back();
    return top.value.is_array() ? jsonPointer(top.pointer, top.value.size()) : jsonPointer(top.pointer, name);
}

void JsonWriter::put(std::string_view name, Json value) {
    Json& target = frames_.back().value;
    if (target.is_array()) {
        target.push_back(std::move(value));
    } else {
        target[std::string(name)] = std::move(value);
    }
}

Json JsonWriter::number(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        diagnostics_.error(pointerOf(name), std::string("cannot save ") + (std::isnan(value) ? "NaN" : "an infinite number") +
                                                 "; JSON has no form for it");
        return nullptr;
    }
    // The shortest decimal that reads back as this float, held as the double nearest to that decimal.
    char text[32];
    // Widening 0.1f directly would save 0.10000000149011612. Going through its shortest text,
    // "0.1", gives the double that prints as 0.1. The shortest form of a float fits easily in 32
    // characters.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double shortest = 0.0;
    std::from_chars(text, end, shortest);
    return shortest;
}

// A non-finite element becomes null in its place, so the others keep their positions, and the
// error carries the field's pointer rather than the element's.
Json JsonWriter::numbers(std::string_view name, const float* values, std::size_t count) {
    Json out = Json::array();
    for (std::size_t i = 0; i < count; ++i) out.push_back(number(name, values[i]));
    return out;
}

void JsonWriter::visit(std::string_view name, bool& value) { put(name, value); }
void JsonWriter::visit(std::string_view name, std::int32_t& value) { put(name, value); }
void JsonWriter::visit(std::string_view name, std::uint32_t& value) { put(name, value); }
void JsonWriter::visit(std::string_view name, std::int64_t& value) { put(name, value); }
void JsonWriter::visit(std::string_view name, std::uint64_t& value) { put(name, value); }
void JsonWriter::visit(std::string_view name, float& value) { put(name, number(name, value)); }

void JsonWriter::visit(std::string_view name, double& value) {
    if (!std::isfinite(value)) {
        diagnostics_.error(pointerOf(name), "cannot save a non-finite number; JSON has no form for it");
        return put(name, nullptr);
    }
    put(name, value);
}

void JsonWriter::visit(std::string_view name, std::string& value) { put(name, value); }
void JsonWriter::visit(std::string_view name, glm::vec2& value) { put(name, numbers(name, &value.x, 2)); }
void JsonWriter::visit(std::string_view name, glm::vec3& value) { put(name, numbers(name, &value.x, 3)); }
void JsonWriter::visit(std::string_view name, glm::vec4& value) { put(name, numbers(name, &value.x, 4)); }

void JsonWriter::visit(std::string_view name, glm::quat& value) {
    // Stored with w last, the order that JsonReader expects.
    const float xyzw[4] = {value.x, value.y, value.z, value.w};
    put(name, numbers(name, xyzw, 4));
}

void JsonWriter::visit(std::string_view name, glm::mat4& value) {
    float m[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) m[c * 4 + r] = value[c][r];
    put(name, numbers(name, m, 16));
}

void JsonWriter::visit(std::string_view name, Color& value) {
    const float rgba[4] = {value.r, value.g, value.b, value.a};
    put(name, numbers(name, rgba, 4));
}

void JsonWriter::visitRef(std::string_view name, RefSlot& slot) {
    // An empty reference is written as null without needing references_, so it can be saved even
    // where references are not supported.
    if (!slot.get()) return put(name, nullptr);
    const std::string pointer = pointerOf(name);
    if (!references_) {
        diagnostics_.error(pointer, "references cannot be saved here");
        return put(name, nullptr);
    }
    put(name, references_->write(slot, pointer));
}

void JsonWriter::visitEnum(std::string_view name, std::int64_t& value, const EnumInfo& info) {
    // If two members share a value, the first one listed gives the name. A value without a name is
    // saved as its integer below.
    for (const auto& member : info.names) {
        if (member.value == value) return put(name, std::string(member.name));
    }
    put(name, value);
}

bool JsonWriter::beginObject(std::string_view name) {
    // Taken before the push, because pointerOf() looks at the top frame, which must still be the
    // parent.
    const std::string pointer = pointerOf(name);
    frames_.push_back(Frame{Json::object(), std::string(name), pointer});
    return true;
}

void JsonWriter::endObject() {
    Frame done = std::move(frames_.back());
    // The frame has to be popped before put(), so that the finished value lands in the parent and
    // not in itself.
    frames_.pop_back();
    put(done.name, std::move(done.value));
}

bool JsonWriter::beginArray(std::string_view name, std::size_t&, bool) {
    const std::string pointer = pointerOf(name);
    frames_.push_back(Frame{Json::array(), std::string(name), pointer});
    return true;
}

// Closing is the same for both kinds, since put() looks only at whether the parent is an array.
void JsonWriter::endArray() { endObject(); }

}  // namespace Platform
