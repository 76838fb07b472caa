/*
 * Puts errors and warnings together with one formatter and logs the stored entry itself, so the
 * list and the log hold the same text.
 */
#include "platform/serialize/Diagnostics.h"

#include "platform/core/Log.h"

namespace Platform {

std::string Diagnostics::format(std::string_view pointer, std::string_view message) const {
    std::string out = file_;
    out += ": ";
    // Without a pointer its separator goes too, giving "scene.json: message".
    if (!pointer.empty()) {
        out += pointer;
        out += ": ";
    }
    out += message;
    return out;
}

void Diagnostics::error(std::string_view pointer, std::string_view message) {
    errors_.push_back(format(pointer, message));
    Log::error(errors_.back());
}

void Diagnostics::warning(std::string_view pointer, std::string_view message) {
    warnings_.push_back(format(pointer, message));
    Log::warning(warnings_.back());
}

std::string Diagnostics::errorText() const {
    std::string out;
    for (const auto& e : errors_) {
        // The newline goes between entries only, so no errors give an empty string.
        if (!out.empty()) out += '\n';
        out += e;
    }
    return out;
}

}  // namespace Platform
