#pragma once
// Parsing of JSON text that comes from outside (bundles, settings files, content): never throws, and
// refuses text nested deeper than a limit before any value is built, because copying, printing and
// walking a JSON value recurse once per level. Also a description of a value by its kind and size, for
// messages about untrusted values, which are never printed whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {

// Deep enough for any authored file: a scene object nests two levels per hierarchy level, and
// hierarchies stop at 256 levels.
inline constexpr std::size_t kMaxJsonDepth = 1024;

// The deepest nesting of arrays and objects in `text`, counted outside strings; stops counting once
// beyond `limit` (returns limit + 1).
std::size_t jsonNesting(std::string_view text, std::size_t limit);

// The exception's text without the library's bracketed id ("parse error at line 1, column 5: ...").
std::string jsonErrorText(const std::exception& e);

// The value, or nullopt with `error` (invalid JSON, a number beyond a double, nesting too deep).
template <class JsonT>
std::optional<JsonT> parseJsonText(std::string_view text, std::string& error, std::size_t maxDepth = kMaxJsonDepth) {
    if (jsonNesting(text, maxDepth) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return JsonT::parse(text);
    } catch (const std::exception& e) {
        error = jsonErrorText(e);
        return std::nullopt;
    }
}

// "null", "a boolean", "a number", "a string of 12 bytes", "an array of 3 elements", "an object of 2 keys".
template <class JsonT>
std::string describeJsonShape(const JsonT& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "a boolean";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string of " + std::to_string(value.template get_ref<const std::string&>().size()) + " bytes";
    if (value.is_array()) return "an array of " + std::to_string(value.size()) + (value.size() == 1 ? " element" : " elements");
    if (value.is_object()) return "an object of " + std::to_string(value.size()) + (value.size() == 1 ? " key" : " keys");
    return "binary data";
}

}  // namespace Platform
