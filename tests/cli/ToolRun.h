#pragma once
// Runs a tool as a user does, through the shell in a given folder, and keeps its exit code and output.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

namespace ToolTest {

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// `command` is a shell line run in `folder` without leak checks (the tools hold llvmpipe's and the
// server's threads at exit); stdout and stderr go through out.txt and err.txt there.
inline Outcome runIn(const std::filesystem::path& folder, const std::string& command) {
    const std::string line = "cd '" + folder.string() + "' && ASAN_OPTIONS=detect_leaks=0 " + command + " > out.txt 2> err.txt";
    const int status = std::system(line.c_str());
    Outcome o;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = readAll(folder / "out.txt");
    o.err = readAll(folder / "err.txt");
    return o;
}

}  // namespace ToolTest
