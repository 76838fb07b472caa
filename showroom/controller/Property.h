#pragma once
// Shader property identifiers of the car model (paint highlight, lights, extras, climate module and
// ground shadow). Each is interned from its name the first time the table is used; any thread.

namespace Controller {

struct Property {
    Property() = delete;

    static const int _FXColor;
    static const int _BaseColor;
    static const int _EmissionColor;
    static const int ratio;
    static const int value;
    static const int Highlight;
    static const int _Pow;
    static const int _Scale;
};

}  // namespace Controller
