#pragma once
// Shader property identifiers of the car pipeline, interned once. Safe to read from any thread.

namespace CarRP {

struct PropertyCarRP {
    static const int _Alpha;          // "_Alpha": drawer opacity
    static const int _ReflMapGlass;   // "_ReflMapGlass": glass reflection map
    static const int rt_Still;        // "_CameraColorTextureStill": target of a scaled cache frame
    static const int _GSAA_Scale;     // "_GSAA_Scale": 1, or the square of the cache scale during a scaled cache frame
    static const int ratioMix;        // "ratioMix": cross-fade progress on the still composite
    static const int _BaseTex;        // "_BaseTex": cross-fade start texture on the still composite
};

}  // namespace CarRP
