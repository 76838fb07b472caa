// Writes the GLSL ES stages of every pass of the given .shader files into a folder, one .vert/.frag pair
// per variant, for an offline compiler to check: the variant without keywords, each keyword alone, and
// every combination when a shader declares few enough keywords. Exits 1 when a shader does not load
// or a file cannot be written.
//
// Usage: shader_stages OUTPUT_DIR FILE.shader...

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Shader.h"

namespace {

// Up to this many keywords, every combination is written.
constexpr std::size_t kAllCombinationsUpTo = 4;

std::set<std::uint64_t> variantMasks(std::size_t keywords) {
    std::set<std::uint64_t> masks{0};
    if (keywords <= kAllCombinationsUpTo) {
        for (std::uint64_t m = 1; m < (std::uint64_t(1) << keywords); ++m) masks.insert(m);
        return masks;
    }
    for (std::size_t k = 0; k < keywords && k < 64; ++k) masks.insert(std::uint64_t(1) << k);
    masks.insert(keywords >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << keywords) - 1);
    return masks;
}

bool write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR FILE.shader...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    int failures = 0;
    int written = 0;
    for (int a = 2; a < argc; ++a) {
        const std::filesystem::path file = argv[a];
        auto shader = Platform::Shader::loadFile(file);
        if (!shader) {
            std::fprintf(stderr, "%s: does not load (see the log above)\n", file.string().c_str());
            ++failures;
            continue;
        }
        for (int p = 0; p < shader->passCount(); ++p) {
            for (const auto mask : variantMasks(shader->keywords().size())) {
                const std::string base = file.stem().string() + "." + std::to_string(p) + "." + std::to_string(mask);
                const bool ok = write(outDir / (base + ".vert"), shader->stageSource(p, false, mask)) &&
                                write(outDir / (base + ".frag"), shader->stageSource(p, true, mask));
                if (!ok) {
                    std::fprintf(stderr, "%s: cannot write into %s\n", file.string().c_str(), outDir.string().c_str());
                    ++failures;
                    continue;
                }
                // The label names the shader, pass and keywords for the checker's messages.
                write(outDir / (base + ".label"), shader->variantLabel(p, mask) + " (" + file.filename().string() + ")");
                written += 2;
            }
        }
    }
    std::printf("%d stage files written\n", written);
    return failures ? 1 : 0;
}
