#pragma once
// The shader property identifiers the application's managers and scenes set, each resolved from its
// name once, at static initialisation.

namespace Controller::App {

class Property {
public:
    Property() = delete;

    static const int lineOffset;      // charger scene: material float
    static const int textX;           // number plate: global float array of 9
    static const int textY;           // number plate: global float array of 9
    static const int ratioCharger;    // charger scene: material float
    static const int _Alpha;          // road material float
    static const int timeDriving;     // road material float and global float
    static const int carRange;        // global 4-vector (OTA presentation)
    static const int driving;         // global float
    static const int pointLight;      // sky-system scene: global 4-vector
    static const int ratioHighlight;  // highlight material float
    static const int maskGlobal;      // charger scene: global float
    static const int paramY;          // festival scene: material 4-vector
    static const int _Color0;         // energy-centre scene: material colour
    static const int _Color1;         // energy-centre scene: material colour
};

}  // namespace Controller::App
