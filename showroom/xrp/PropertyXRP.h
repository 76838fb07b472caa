#pragma once
// Shader property identifiers of the base pipeline, interned once. Safe to read from any thread.

#include <array>

namespace XRP {

struct PropertyXRP {
    static const int rt;                    // "_CameraColorTexture": the per-camera intermediate colour target
    static const int rtExtra;               // "rtExtra": copy of the frame read by the extra-layer composite
    static const int alphaExtra;            // "alphaExtra": blend factor of the extra-layer composite
    static const int _LUT;                  // "_LUT"
    static const int _ReflMapDefault;       // "_ReflMapDefault"
    static const int _AmbientColor;         // "_AmbientColor"
    static const int _WorldSpaceLightPos0;  // "_WorldSpaceLightPos0": direction toward the light, w = 0
    static const int _LightColor0;          // "_LightColor0"
    // "SH0" ... "SH6", "SH9", "SH10", "SH11": the numbering skips 7 and 8.
    static const std::array<int, 10> SH;
    static const int _MainTex;              // "_MainTex": source of every full-screen copy
    static const int mipmap;                // "mipmap": mip level being filtered
};

}  // namespace XRP
