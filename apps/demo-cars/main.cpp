// demo-car-gen OUTDIR [--plate-atlas FILE]: writes the demo cars' glTF models, descriptors and skies (see
// DemoCars.h); FILE, a file name inside OUTDIR, is bound as the plates' glyph atlas.
// Exit codes: 0 written, 1 the files could not be written, 2 bad arguments.

#include <iostream>
#include <string>

#include "apps/cli/ToolCommandLine.h"
#include "apps/demo-cars/DemoCars.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes the demo cars' glTF models, descriptors and skies.", "demo-car-gen"};
    Showroom::Cli::setUp(app);
    std::string outDir, atlas;
    app.add_option("OUTDIR", outDir, "the folder to write into")->required();
    app.add_option("--plate-atlas", atlas, "a file name inside OUTDIR bound as the plates' glyph atlas");
    if (const auto code = Showroom::Cli::parse(app, argc, argv)) return *code;
    if (outDir.empty()) return Showroom::Cli::fail(app, "OUTDIR is empty");
    std::string error;
    if (!DemoCars::writeDemoCars(outDir, error, atlas)) {
        std::cerr << "demo-car-gen: " << error << "\n";
        return 1;
    }
    return 0;
}
