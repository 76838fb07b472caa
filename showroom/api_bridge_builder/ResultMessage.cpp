/*
 * Joins a flag and a text into one JSON string; the text is made valid UTF-8 first and then
 * escaped byte by byte between two fixed pieces of JSON.
 */
#include "showroom/api_bridge_builder/ResultMessage.h"

#include <utility>

#include "platform/host/Utf16.h"

namespace APIBridgeBuilder {

namespace {

void appendEscaped(std::string& out, const std::string& text) {
    static constexpr char hex[] = "0123456789abcdef";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            // Plain char may be signed: without the cast a UTF-8 byte such as 0xC3 could count as
            // negative, pass the test below 0x20 and be broken into an escape.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
        }
    }
}

}  // namespace

ResultMessage::ResultMessage(bool result, std::string message) : result(result), message(std::move(message)) {}

std::string ResultMessage::ToString() const {
    std::string out;
    // The fixed text takes at most 29 characters; escapes may still make the string grow.
    out.reserve(32 + message.size());
    out += result ? R"({"result":true,"message":")" : R"({"result":false,"message":")";
    // Host texts may arrive as any bytes; the answer stays valid JSON (UTF-8) whatever they hold.
    appendEscaped(out, Platform::toValidUtf8(message));
    out += "\"}";
    return out;
}

}  // namespace APIBridgeBuilder
