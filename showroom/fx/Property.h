#pragma once
// Shader property identifiers shared by the effect stack and its modules, interned once. Safe to read
// from any thread.

#include <array>

namespace FX {

struct Property {
    static const int _MainTex;        // "_MainTex": source of every full-screen draw
    static const int flipY;           // "flipY": 1 while a draw targets the camera target on a top-down device
    static const int rectRenderClip;  // "rectRenderClip": centre (clip space) and extent of the clip rectangle
    static const int _UberTex;        // "_UberTex": temporary target holding the uber result
    static const int _TempTex;        // "_TempTex": second temporary target of the after-uber ping-pong

    // Colour grading.
    static const int _Lut2D;          // the lookup table (global for the baked one, uber material for a custom one)
    static const int _Lut2D_Params;   // uber: (1/width, 1/height, height - 1, 0); baking: (32, 1/2048, 1/64, 32/31)
    static const int _PostExposure;   // uber: 2 to the power of the exposure value
    static const int _ColorBalance;   // baking: white-balance factors in LMS
    static const int _ColorFilter;
    static const int _HueSatCon;      // (hue / 360, saturation factor, contrast factor, 0)
    static const int _ChannelMixerRed;
    static const int _ChannelMixerGreen;
    static const int _ChannelMixerBlue;
    static const int _Lift;
    static const int _InvGamma;
    static const int _Gain;
    static const int curveParams;     // uber: a, b, c, d of the rational tone curve
    static const int curveBase;       // uber: its e
    static const int _ColorAdjust_Mul;
    static const int _ColorAdjust_Add;
    static const int _ColorAdjust_HSVOffset;

    // Bloom and blur.
    static const int _BloomIntensity;
    static const int _BloomThreshold;
    static const int _Curve;
    static const int _PrefilterOffs;
    static const int _SampleScale;
    static const int _BaseTex;
    static const int _BloomTex;
    static const int prefiltered;
    static const int rectRenderClipBloom;
    static const int blurExtend;
    static const int regionRects;
    static const int regionRadiuses;
    // "LevelSrc0" ... "LevelSrc7" and "LevelDst0" ... "LevelDst7": the pyramid levels, index = level.
    static const std::array<int, 8> LevelSrc;
    static const std::array<int, 8> LevelDst;

    // FXAA, sharpening, chromatic aberration, vignette, foreground tint, background override.
    static const int _rcpFrame;
    static const int _rcpFrameOpt;
    static const int sharpness;
    static const int _ChromaticAberration_Amount;
    static const int _ChromaticAberration_SpectralLut;
    static const int _ChromaticAberration_filterA;
    static const int _ChromaticAberration_filterB;
    static const int _ChromaticAberration_filterC;
    static const int _Vignette_Color;
    static const int _Vignette_Exponent;
    static const int _FG_Color;
    static const int _FG_Exponent;
    static const int bgColorOverride;
};

}  // namespace FX
