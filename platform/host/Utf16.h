#pragma once
// Conversion between the module's UTF-8 text and the host's UTF-16 strings. Malformed input (a broken
// UTF-8 sequence, an unpaired surrogate) becomes U+FFFD, so text from either side always converts.

#include <string>
#include <string_view>

namespace Platform {

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
// The same text with every malformed UTF-8 sequence replaced by U+FFFD; valid text is returned unchanged.
std::string toValidUtf8(std::string_view text);

}  // namespace Platform
