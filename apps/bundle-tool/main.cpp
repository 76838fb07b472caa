// bundle-tool: packs car, lighting and common bundles and prints what a bundle holds.
//   bundle-tool pack-car MODEL.gltf DESCRIPTOR.json [--version Y-M-D-V] -o OUT.ab
//   bundle-tool pack-lighting --name HDR_<Car> --version Y-M-D-V [--hdr SKY.hdr | --faces PX NX PY NY PZ NZ] [--size N] [--sh SH9_V|SH9_RGB] -o OUT.ab
//   bundle-tool pack-common --version Y-M-D-V -o OUT.ab
//   bundle-tool inspect BUNDLE.ab

#include <iostream>
#include <string>
#include <vector>

#include "apps/bundle-tool/Inspect.h"
#include "apps/bundle-tool/PackCar.h"
#include "apps/bundle-tool/PackLighting.h"
#include "platform/core/Log.h"

namespace {

int usage() {
    std::cerr << "usage:\n"
                 "  bundle-tool pack-car MODEL.gltf DESCRIPTOR.json [--version Y-M-D-V] -o OUT.ab\n"
                 "  bundle-tool pack-lighting --name HDR_<Car> --version Y-M-D-V [--hdr SKY.hdr | --faces PX NX PY NY PZ NZ] [--size N] [--sh SH9_V|SH9_RGB] -o OUT.ab\n"
                 "  bundle-tool pack-common --version Y-M-D-V -o OUT.ab\n"
                 "  bundle-tool inspect BUNDLE.ab\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::string command = args[0];
    std::vector<std::string> positional;
    std::string out, name, version, hdr;
    std::vector<std::string> faces;
    int size = 64;
    XRP::SHType shLayout = XRP::SHType::SH9_V;
    bool badLayout = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        auto value = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
        if (args[i] == "-o") out = value();
        else if (args[i] == "--name") name = value();
        else if (args[i] == "--version") version = value();
        else if (args[i] == "--hdr") hdr = value();
        else if (args[i] == "--size") {
            const std::string s = value();
            size = s.find_first_not_of("0123456789") == std::string::npos && !s.empty() && s.size() < 6 ? std::stoi(s) : 0;
        } else if (args[i] == "--sh") {
            const std::string s = value();
            if (s == "SH9_V") shLayout = XRP::SHType::SH9_V;
            else if (s == "SH9_RGB") shLayout = XRP::SHType::SH9_RGB;
            else badLayout = true;
        } else if (args[i] == "--faces") {
            for (int f = 0; f < 6 && i + 1 < args.size(); ++f) faces.push_back(args[++i]);
        } else positional.push_back(args[i]);
    }
    std::string error;
    bool ok = false;
    if (command == "inspect" && positional.size() == 1) {
        ok = BundleTool::inspect(positional[0], std::cout);
        return ok ? 0 : 1;
    } else if (command == "pack-car" && positional.size() == 2 && !out.empty()) {
        std::vector<std::string> report;
        ok = BundleTool::packCar(positional[0], positional[1], out, error, version, &report);
        for (const auto& line : report) std::cout << line << "\n";
    } else if (command == "pack-lighting" && !out.empty() && !badLayout) {
        BundleTool::LightingInput input{name, version, hdr, {faces.begin(), faces.end()}, size, shLayout};
        ok = BundleTool::packLighting(input, out, error);
    } else if (command == "pack-common" && !out.empty()) {
        ok = BundleTool::packCommon(version, out, error);
    } else {
        return usage();
    }
    if (!ok) {
        std::cerr << "bundle-tool " << command << ": " << error << "\n";
        return 1;
    }
    std::cout << "wrote " << out << "\n";
    return 0;
}
