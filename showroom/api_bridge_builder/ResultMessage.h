#pragma once
// The answer of every host command but isCarReady, and the JSON text the host receives for it.

#include <string>

namespace APIBridgeBuilder {

struct ResultMessage {
    // An absent message is the empty text; both are written as "".
    ResultMessage(bool result, std::string message);

    // {"result":<true|false>,"message":"<message as a JSON string>"} with no white space. Control characters
    // are escaped; malformed UTF-8 becomes U+FFFD; every other byte, UTF-8 text included, is copied unchanged.
    std::string ToString() const;

    bool result;
    std::string message;
};

}  // namespace APIBridgeBuilder
