// bundle-tool: packs car, lighting and common bundles and prints what a bundle holds.
//   bundle-tool pack-car MODEL.gltf DESCRIPTOR.json [--version Y-M-D-V] -o OUT.ab
//   bundle-tool pack-lighting --name HDR_<Car> --version Y-M-D-V [--hdr SKY.hdr | --faces PX NX PY NY PZ NZ] [--size N (128)] [--sh SH9_V|SH9_RGB] -o OUT.ab
//   bundle-tool pack-common --version Y-M-D-V -o OUT.ab
//   bundle-tool inspect BUNDLE.ab
// `bundle-tool --version` prints the tool's version; a command's --version is the bundles' version.
// Exit codes: 0 done, 1 the bundle could not be packed or read, 2 bad arguments.

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "apps/bundle-tool/Inspect.h"
#include "apps/bundle-tool/PackCar.h"
#include "apps/bundle-tool/PackLighting.h"
#include "apps/cli/ToolCommandLine.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"Packs car, lighting and common bundles and prints what a bundle holds.", "bundle-tool"};
    Showroom::Cli::setUp(app);
    app.require_subcommand(1);
    std::string out, name, version, hdr, model, descriptor, bundle;
    std::vector<std::string> faces;
    int size = 128;
    XRP::SHType shLayout = XRP::SHType::SH9_V;
    const std::map<std::string, XRP::SHType> layouts{{"SH9_V", XRP::SHType::SH9_V}, {"SH9_RGB", XRP::SHType::SH9_RGB}};

    auto* packCar = app.add_subcommand("pack-car", "packs a glTF car and its descriptor");
    packCar->add_option("MODEL", model, "the car's .gltf")->required();
    packCar->add_option("DESCRIPTOR", descriptor, "the car's descriptor .json")->required();
    packCar->add_option("--version", version, "the bundle version Y-M-D-V");
    packCar->add_option("-o", out, "the bundle to write")->required();

    auto* packLighting = app.add_subcommand("pack-lighting", "packs a sky as a lighting bundle");
    packLighting->add_option("--name", name, "the lighting's name, HDR_<Car>");
    packLighting->add_option("--version", version, "the bundle version Y-M-D-V");
    auto* hdrOption = packLighting->add_option("--hdr", hdr, "an equirectangular .hdr sky");
    packLighting->add_option("--size", size, "the cube face size of an --hdr sky")->capture_default_str()->check(CLI::Range(1, 99999));
    packLighting->add_option("--faces", faces, "six cube faces PX NX PY NY PZ NZ")->expected(6)->excludes(hdrOption);
    packLighting->add_option("--sh", shLayout, "the spherical harmonics layout")->transform(CLI::CheckedTransformer(layouts));
    packLighting->add_option("-o", out, "the bundle to write")->required();

    auto* packCommon = app.add_subcommand("pack-common", "packs the common bundle");
    packCommon->add_option("--version", version, "the bundle version Y-M-D-V");
    packCommon->add_option("-o", out, "the bundle to write")->required();

    auto* inspect = app.add_subcommand("inspect", "prints what a bundle holds");
    inspect->add_option("BUNDLE", bundle, "the bundle to read")->required();

    if (const auto code = Showroom::Cli::parse(app, argc, argv)) return *code;

    std::string error;
    bool ok = false;
    const std::string command = app.get_subcommands().front()->get_name();
    if (inspect->parsed()) {
        return BundleTool::inspect(bundle, std::cout) ? 0 : 1;
    } else if (packCar->parsed()) {
        std::vector<std::string> report;
        ok = BundleTool::packCar(model, descriptor, out, error, version, &report);
        for (const auto& line : report) std::cout << line << "\n";
    } else if (packLighting->parsed()) {
        BundleTool::LightingInput input{name, version, hdr, {faces.begin(), faces.end()}, size, shLayout};
        ok = BundleTool::packLighting(input, out, error);
    } else {
        ok = BundleTool::packCommon(version, out, error);
    }
    if (!ok) {
        std::cerr << "bundle-tool " << command << ": " << error << "\n";
        return 1;
    }
    std::cout << "wrote " << out << "\n";
    return 0;
}
