/*
 * Keeps the global shader keywords as a sorted, duplicate-free vector, so that lookups are binary
 * searches; both edits and queries rely on that order.
 */
#include "platform/render/ShaderGlobals.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace Platform {

ShaderGlobals& ShaderGlobals::global() { return Runtime::current().part<ShaderGlobals>(); }

void ShaderGlobals::enableKeyword(std::string_view keyword) {
    // Finds the first entry not less than the keyword: with A and C on, B goes in before C.
    auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
    if (it == keywords_.end() || *it != keyword) keywords_.insert(it, std::string(keyword));
}

void ShaderGlobals::disableKeyword(std::string_view keyword) {
    auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
    if (it != keywords_.end() && *it == keyword) keywords_.erase(it);
}

bool ShaderGlobals::isKeywordEnabled(std::string_view keyword) const {
    return std::binary_search(keywords_.begin(), keywords_.end(), keyword);
}

void ShaderGlobals::clear() {
    values_.clear();
    keywords_.clear();
}

}  // namespace Platform
