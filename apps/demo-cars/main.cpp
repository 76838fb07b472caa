// demo-car-gen OUTDIR: writes the demo cars' glTF models, descriptors and skies (see DemoCars.h).

#include <iostream>

#include "apps/demo-cars/DemoCars.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: demo-car-gen OUTDIR\n";
        return 2;
    }
    std::string error;
    if (!DemoCars::writeDemoCars(argv[1], error)) {
        std::cerr << "demo-car-gen: " << error << "\n";
        return 1;
    }
    return 0;
}
