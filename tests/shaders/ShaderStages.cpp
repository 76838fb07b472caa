// Writes the GLSL ES stages of every pass and keyword variant of one .shader file, as the device would
// compile them, for an offline validator: <out>/<name>.p<pass>.v<variant>.vert and .frag, and
// <out>/stages.txt with one "file|shader, pass and variant" line per stage.
// Usage: shader_glsl_stages FILE.shader OUT_DIR. Exits 1 when the file does not parse.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "platform/render/Shader.h"

namespace {

// Every combination of up to eight keywords; beyond that none, each alone, and all together.
std::vector<std::uint64_t> variantMasks(std::size_t keywords) {
    std::vector<std::uint64_t> masks;
    if (keywords <= 8) {
        for (std::uint64_t m = 0; m < (std::uint64_t(1) << keywords); ++m) masks.push_back(m);
        return masks;
    }
    masks.push_back(0);
    for (std::size_t k = 0; k < keywords; ++k) masks.push_back(std::uint64_t(1) << k);
    masks.push_back(keywords >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << keywords) - 1);
    return masks;
}

bool write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: shader_glsl_stages FILE.shader OUT_DIR\n";
        return 2;
    }
    const std::filesystem::path file = argv[1], outDir = argv[2];
    auto shader = Platform::Shader::loadFile(file);
    if (!shader) {
        std::cerr << file.string() << ": does not parse\n";
        return 1;
    }
    std::filesystem::create_directories(outDir);
    std::ofstream index(outDir / "stages.txt");
    const auto stem = file.stem().string();
    for (int pass = 0; pass < shader->passCount(); ++pass) {
        for (const auto mask : variantMasks(shader->keywords().size())) {
            const auto base = stem + ".p" + std::to_string(pass) + ".v" + std::to_string(mask);
            for (const bool fragment : {false, true}) {
                const auto path = outDir / (base + (fragment ? ".frag" : ".vert"));
                if (!write(path, shader->stageSource(pass, fragment, mask))) {
                    std::cerr << path.string() << ": cannot be written\n";
                    return 1;
                }
                index << path.string() << '|' << file.filename().string() << ": " << shader->variantLabel(pass, mask)
                      << (fragment ? " fragment" : " vertex") << '\n';
            }
        }
    }
    return index ? 0 : 1;
}
