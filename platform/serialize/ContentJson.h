#pragma once
// The JSON flavour of content files: key order kept as written (so that saved files read in declaration
// order), JSON-pointer paths for messages, and short descriptions of values for "expected X, found Y".

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {

using Json = nlohmann::ordered_json;

// `base` + "/" + `key` with the key escaped as RFC 6901 asks ("~" as "~0", "/" as "~1").
std::string jsonPointer(std::string_view base, std::string_view key);
std::string jsonPointer(std::string_view base, std::size_t index);

// The text of saved content files: two-space indents, one key per line; arrays of plain values
// (numbers, vectors, colours) and records of up to three plain values (references) on one line.
// Ends with a newline. Invalid UTF-8 in strings is replaced.
std::string formatJson(const Json& value);

// "null", "boolean true", "number 1.5", "string \"fast\"" (long strings shortened), "array of 2
// elements", "object".
std::string describeJson(const Json& value);

// "expected <expected>, found <describeJson(found)>".
std::string expectedFound(std::string_view expected, const Json& found);

}  // namespace Platform
