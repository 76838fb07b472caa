#pragma once
// A scratch content folder for tests: write files into it, read them back, copy the fixtures in.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"

namespace TestSupport {

class ContentFolder {
public:
    const std::filesystem::path& path() const { return folder_.path(); }

    void write(const std::string& file, const std::string& text) const {
        const auto full = path() / file;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary | std::ios::trunc) << text;
    }

    std::string read(const std::string& file) const {
        std::ifstream in(path() / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void copyFixtures() const {
        std::filesystem::copy(SERIALIZE_FIXTURES, path(), std::filesystem::copy_options::recursive);
    }

private:
    TempFolder folder_;
};

}  // namespace TestSupport
