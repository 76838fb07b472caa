/*
 * Loads fields by walking the JSON with a stack of frames, one for each object or array currently
 * open. Each visit asks take() for the next value and its pointer, checks the kind and range, and
 * assigns only when the value fits; otherwise it reports to the diagnostics. beginObject and
 * beginArray push a frame that the matching end call pops, so the calls must nest properly. Object
 * frames remember which keys were taken, and the leftovers become warnings when a nested object
 * ends or when finish() runs on the outermost one.
 */
#include "platform/serialize/JsonReader.h"

#include <cmath>
#include <limits>

#include "platform/core/Color.h"
#include "platform/core/Conventions.h"
#include "platform/serialize/TypeRegistry.h"

namespace Platform {
namespace {

// Tests the range while the value is still a double, because converting a double beyond float's
// range is undefined. For example 1e39 is refused, as the largest float is about 3.4e38, and out
// is then left untouched.
bool toFloat(double d, float& out) {
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

// Gives "3 or 4" for (3, 4) and "4" for (4, 4). Only the two ends are named, so the wording suits
// counts that are equal or adjacent.
std::string countText(std::size_t minCount, std::size_t count) {
    return minCount == count ? std::to_string(count) : std::to_string(minCount) + " or " + std::to_string(count);
}

}  // namespace

JsonReader::JsonReader(const Json& fields, std::string pointer, std::string owner, Diagnostics& diagnostics, References* references)
    : diagnostics_(diagnostics), references_(references) {
    // This bottom frame stays for the reader's whole life and is the only one given an owner, so
    // warnings from nested objects name just the key.
    frames_.push_back(Frame{&fields, std::move(pointer), std::move(owner), 0, {}});
}

void JsonReader::finish() {
    if (!frames_.empty()) reportUnconsumed(frames_.front());
}

void JsonReader::reportUnconsumed(const Frame& frame) {
    if (!frame.node->is_object()) return;
    for (const auto& [key, value] : frame.node->items()) {
        // The keys were recorded by take(), so a field that was read but had the wrong kind is not
        // reported a second time as unknown.
        if (frame.consumed.count(key)) continue;
        std::string message = "unknown field '" + key + "'";
        if (!frame.owner.empty()) message += " on " + frame.owner;
        message += "; ignored";
        diagnostics_.warning(jsonPointer(frame.pointer, key), message);
    }
}

// In an object the value is looked up by name. In an array the name is ignored and elements are
// handed out in order: with next at 2, the element at index 2 is returned and next becomes 3.
// Running past the end counts as absent, just like a missing key.
const Json* JsonReader::take(std::string_view name, std::string& pointer) {
    Frame& top = frames_.back();
    if (top.node->is_array()) {
        if (top.next >= top.node->size()) return nullptr;
        pointer = jsonPointer(top.pointer, top.next);
        // The position advances before the caller checks the kind, so one bad element does not
        // shift those after it.
        return &(*top.node)[top.next++];
    }
    if (!top.node->is_object()) return nullptr;
    auto it = top.node->find(name);
    if (it == top.node->end()) return nullptr;
    top.consumed.emplace(name);
    pointer = jsonPointer(top.pointer, name);
    return &*it;
}

void JsonReader::visit(std::string_view name, bool& value) {
    std::string pointer;
    const Json* node = take(name, pointer);
    if (!node) return;
    if (!node->is_boolean()) return diagnostics_.error(pointer, expectedFound("a boolean", *node));
    value = node->get<bool>();
}

// Compares the value with the limits of Int before casting, so nothing wraps. For example
// 3000000000 is an error for an int32 field, whose maximum is 2147483647, but fits a uint32 field.
template <class Int>
void JsonReader::readInteger(std::string_view name, Int& value, const char* typeLabel) {
    std::string pointer;
    const Json* node = take(name, pointer);
    if (!node) return;
    using Limits = std::numeric_limits<Int>;
    const std::string expectation = std::string("an integer (") + typeLabel + ") in " + std::to_string(Limits::min()) +
                                    ".." + std::to_string(Limits::max());
    // Unsigned values must be tested first, because is_number_integer() is also true for them, and
    // reading one above the int64 maximum as int64 would turn it negative.
    if (node->is_number_unsigned()) {
        const auto u = node->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(Limits::max())) return diagnostics_.error(pointer, expectedFound(expectation, *node));
        value = static_cast<Int>(u);
    } else if (node->is_number_integer()) {
        const auto i = node->get<std::int64_t>();
        if constexpr (std::is_unsigned_v<Int>) {
            // Without this test -1 would convert to the largest unsigned value.
            if (i < 0) return diagnostics_.error(pointer, expectedFound(expectation, *node));
            if (static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(Limits::max()))
                return diagnostics_.error(pointer, expectedFound(expectation, *node));
        } else {
            if (i < static_cast<std::int64_t>(Limits::min()) || i > static_cast<std::int64_t>(Limits::max()))
                return diagnostics_.error(pointer, expectedFound(expectation, *node));
        }
        value = static_cast<Int>(i);
    } else {
        // A number written with a fraction or exponent, such as 2.0, is stored as floating point
        // and ends up here too, even when its value is whole.
        diagnostics_.error(pointer, expectedFound(std::string("an integer (") + typeLabel + ")", *node));
    }
}

void JsonReader::visit(std::string_view name, std::int32_t& value) { readInteger(name, value, "int32"); }
void JsonReader::visit(std::string_view name, std::uint32_t& value) { readInteger(name, value, "uint32"); }
void JsonReader::visit(std::string_view name, std::int64_t& value) { readInteger(name, value, "int64"); }
void JsonReader::visit(std::string_view name, std::uint64_t& value) { readInteger(name, value, "uint64"); }

void JsonReader::visit(std::string_view name, float& value) {
    std::string pointer;
    const Json* node = take(name, pointer);
    if (!node) return;
    // Integers pass this test as well, so a plain 3 loads as 3.0.
    if (!node->is_number()) return diagnostics_.error(pointer, expectedFound("a number", *node));
    if (!toFloat(node->get<double>(), value)) diagnostics_.error(pointer, expectedFound("a number in the range of float", *node));
}

void JsonReader::visit(std::string_view name, double& value) {
    std::string pointer;
    const Json* node = take(name, pointer);
    if (!node) return;
    if (!node->is_number()) return diagnostics_.error(pointer, expectedFound("a number", *node));
    value = node->get<double>();
}

void JsonReader::visit(std::string_view name, std::string& value) {
    std::string pointer;
    const Json* node = take(name, pointer);
    if (!node) return;
    if (!node->is_string()) return diagnostics_.error(pointer, expectedFound("a string", *node));
    value = node->get<std::string>();
}

// Collects the numbers in a local buffer and copies them only when every one is good, so a bad
// element halfway leaves out unchanged. When the array is shorter than count, the trailing entries
// of out keep what the caller put there.
bool JsonReader::readFloats(const Json& node, const std::string& pointer, std::size_t minCount, std::size_t count, float* out) {
    const std::string expectation = "an array of " + countText(minCount, count) + " numbers";
    if (!node.is_array() || node.size() < minCount || node.size() > count) {
        diagnostics_.error(pointer, expectedFound(expectation, node));
        return false;
    }
    // Sixteen is the largest count passed in, by the mat4 visit; a caller needing more must
    // enlarge this buffer first.
    float values[16];
    for (std::size_t i = 0; i < node.size(); ++i) {
        if (!node[i].is_number() || !toFloat(node[i].get<double>(), values[i])) {
            diagnostics_.error(jsonPointer(pointer, i), expectedFound("a number", node[i]));
            return false;
        }
    }
    std::copy(values, values + node.size(), out);
    return true;
}

void JsonReader::visit(std::string_view name, glm::vec2& value) {
    std::string pointer;
    // Writing through &value.x relies on the vector's members lying next to each other; the vec3
    // and vec4 visits do the same.
    if (const Json* node = take(name, pointer)) readFloats(*node, pointer, 2, 2, &value.x);
}

void JsonReader::visit(std::string_view name, glm::vec3& value) {
    std::string pointer;
    if (const Json* node = take(name, pointer)) readFloats(*node, pointer, 3, 3, &value.x);
}

void JsonReader::visit(std::string_view name, glm::vec4& value) {
    std::string pointer;
    if (const Json* node = take(name, pointer)) readFloats(*node, pointer, 4, 4, &value.x);
}

void JsonReader::visit(std::string_view name, glm::quat& value) {
    std::string pointer;
    const Json* node = take(name, pointer);
    if (!node) return;
    if (node->is_object()) {
        auto euler = node->find("euler");
        // The keys of this object do not pass through take(), so an extra key would go unnoticed
        // by the unknown-field warnings; it is made an error here instead.
        if (euler == node->end() || node->size() != 1) {
            return diagnostics_.error(pointer, "expected [x, y, z, w] or {\"euler\": [x, y, z]}, found an object without a single \"euler\" key");
        }
        glm::vec3 degrees;
        if (readFloats(*euler, jsonPointer(pointer, "euler"), 3, 3, &degrees.x)) value = eulerToQuat(degrees);
        return;
    }
    float xyzw[4];
    // Checked before readFloats so that the message names both accepted forms rather than only the
    // array of four.
    if (!node->is_array()) return diagnostics_.error(pointer, expectedFound("[x, y, z, w] or {\"euler\": [x, y, z]}", *node));
    // The glm::quat constructor takes w first, while the file stores it last: [0, 0, 0, 1] becomes
    // quat(1, 0, 0, 0), the identity.
    if (readFloats(*node, pointer, 4, 4, xyzw)) value = glm::quat(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
}

void JsonReader::visit(std::string_view name, glm::mat4& value) {
    std::string pointer;
    const Json* node = take(name, pointer);
    if (!node) return;
    float m[16];
    if (!readFloats(*node, pointer, 16, 16, m)) return;
    // glm indexes by column, then row, so the element at index 13 goes to value[3][1].
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) value[c][r] = m[c * 4 + r];
}

void JsonReader::visit(std::string_view name, Color& value) {
    std::string pointer;
    const Json* node = take(name, pointer);
    if (!node) return;
    // The alpha of 1 survives when only three numbers are given: [0.2, 0.4, 0.6] loads as an
    // opaque colour.
    float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (readFloats(*node, pointer, 3, 4, rgba)) value = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void JsonReader::visitRef(std::string_view name, RefSlot& slot) {
    std::string pointer;
    const Json* node = take(name, pointer);
    if (!node) return;
    // An explicit null clears the reference, whereas an absent field leaves it as it was. It is
    // handled before references_ is needed, so null also loads when no resolver was given.
    if (node->is_null()) {
        slot.set(nullptr);
        return;
    }
    if (!node->is_object()) {
        return diagnostics_.error(pointer, expectedFound("a reference to " + typeNameOf(slot.expected()) + " (an object such as {\"id\": 1}) or null", *node));
    }
    if (!references_) return diagnostics_.error(pointer, "references cannot be resolved here");
    references_->read(*node, slot, pointer);
}

void JsonReader::visitEnum(std::string_view name, std::int64_t& value, const EnumInfo& info) {
    std::string pointer;
    const Json* node = take(name, pointer);
    if (!node) return;
    // An integer is accepted even if no member has that value, which JsonWriter depends on when it
    // saves a value without a name.
    if (node->is_number_integer() || node->is_number_unsigned()) {
        // Beyond the int64 maximum the conversion below would give a negative number.
        if (node->is_number_unsigned() && node->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return diagnostics_.error(pointer, expectedFound("a value of " + typeNameOf(info.type), *node));
        }
        value = node->get<std::int64_t>();
        return;
    }
    if (node->is_string() && !info.names.empty()) {
        const auto& text = node->get_ref<const std::string&>();
        for (const auto& member : info.names) {
            // The match is exact, including case; a string that matches no member falls through to
            // the error, which lists the valid names.
            if (member.name == text) {
                value = member.value;
                return;
            }
        }
    }
    std::string expectation;
    if (info.names.empty()) {
        expectation = "an integer value of " + typeNameOf(info.type);
    } else {
        expectation = "one of ";
        for (std::size_t i = 0; i < info.names.size(); ++i) {
            if (i) expectation += ", ";
            expectation += info.names[i].name;
        }
        expectation += " (" + typeNameOf(info.type) + ") or an integer";
    }
    diagnostics_.error(pointer, expectedFound(expectation, *node));
}

// A false result means no frame was pushed, so endObject() must be called only after true;
// otherwise it would pop the enclosing frame. The same holds for beginArray and endArray.
bool JsonReader::beginObject(std::string_view name) {
    std::string pointer;
    const Json* node = take(name, pointer);
    if (!node) return false;
    if (!node->is_object()) {
        diagnostics_.error(pointer, expectedFound("an object", *node));
        return false;
    }
    frames_.push_back(Frame{node, std::move(pointer), {}, 0, {}});
    return true;
}

void JsonReader::endObject() {
    reportUnconsumed(frames_.back());
    frames_.pop_back();
}

// size works both ways: with fixedSize it holds the required length on entry, and on success it
// holds the array's actual length. It is unchanged when false is returned.
bool JsonReader::beginArray(std::string_view name, std::size_t& size, bool fixedSize) {
    std::string pointer;
    const Json* node = take(name, pointer);
    if (!node) return false;
    if (!node->is_array()) {
        diagnostics_.error(pointer, expectedFound("an array", *node));
        return false;
    }
    if (fixedSize && node->size() != size) {
        diagnostics_.error(pointer, expectedFound("an array of " + std::to_string(size) + " elements", *node));
        return false;
    }
    size = node->size();
    frames_.push_back(Frame{node, std::move(pointer), {}, 0, {}});
    return true;
}

// Elements are taken by position and not by key, so there are no unknown fields to report here.
void JsonReader::endArray() { frames_.pop_back(); }

}  // namespace Platform
