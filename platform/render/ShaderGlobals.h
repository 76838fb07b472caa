#pragma once
// Values and keywords every draw sees unless its block or material sets them: the globals of a render
// context. Command buffers change them in command order when they run, so each camera's draws see the
// values recorded before them. `global()` is the process-wide set that Shader::setGlobal* write and
// that render contexts use unless they are given their own; it is a part of the Runtime. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/PropertySheet.h"

namespace Platform {

class ShaderGlobals {
public:
    static ShaderGlobals& global();

    PropertySheet& values() { return values_; }
    const PropertySheet& values() const { return values_; }

    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    // Sorted.
    const std::vector<std::string>& keywords() const { return keywords_; }

    void clear();

private:
    PropertySheet values_;
    std::vector<std::string> keywords_;
};

}  // namespace Platform
