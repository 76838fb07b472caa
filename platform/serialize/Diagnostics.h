#pragma once
// Collects what went wrong while one content file was read or written. Every message names the file
// and the JSON pointer inside it: "scene.json: /roots/0/components/1/fields/speed: expected a number,
// found string \"fast\"". Errors fail the file; warnings (such as unknown fields) do not. Each message
// also goes to the log as it is added. One thread at a time.

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class Diagnostics {
public:
    explicit Diagnostics(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }

    // `pointer` may be empty for the file as a whole.
    void error(std::string_view pointer, std::string_view message);
    void warning(std::string_view pointer, std::string_view message);

    bool failed() const { return !errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    // The errors, one per line.
    std::string errorText() const;

private:
    std::string format(std::string_view pointer, std::string_view message) const;

    std::string file_;
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
};

}  // namespace Platform
