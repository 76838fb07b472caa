// demo-car-gen OUTDIR [--plate-atlas FILE]: writes the demo cars' glTF models, descriptors and skies (see
// DemoCars.h); FILE, a file name inside OUTDIR, is bound as the plates' glyph atlas.

#include <iostream>
#include <string_view>

#include "apps/demo-cars/DemoCars.h"

int main(int argc, char** argv) {
    const bool withAtlas = argc == 4 && std::string_view(argv[2]) == "--plate-atlas";
    if (argc != 2 && !withAtlas) {
        std::cerr << "usage: demo-car-gen OUTDIR [--plate-atlas FILE]\n";
        return 2;
    }
    std::string error;
    if (!DemoCars::writeDemoCars(argv[1], error, withAtlas ? argv[3] : "")) {
        std::cerr << "demo-car-gen: " << error << "\n";
        return 1;
    }
    return 0;
}
