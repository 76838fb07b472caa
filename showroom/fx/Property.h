#pragma once
// Shader property identifiers shared by the effect stack and its modules, interned once. Safe to read
// from any thread.

namespace FX {

struct Property {
    static const int _MainTex;        // "_MainTex": source of every full-screen draw
    static const int flipY;           // "flipY": 1 while a draw targets the camera target on a top-down device
    static const int rectRenderClip;  // "rectRenderClip": centre (clip space) and extent of the clip rectangle
    static const int _UberTex;        // "_UberTex": temporary target holding the uber result
    static const int _TempTex;        // "_TempTex": second temporary target of the after-uber ping-pong
};

}  // namespace FX
