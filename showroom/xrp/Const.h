#pragma once
// Pass tags and the two full-screen meshes that every full-screen pass of the system draws. The meshes'
// vertices are already in clip space (draw them with the identity transform); they are built on first
// use with bounds so large that they are never culled, and kept for the life of the process.
// Main thread only.

#include <memory>
#include <string>

#include "platform/render/Mesh.h"

namespace XRP {

struct Const {
    // Every draw of the pipeline selects shader passes with this tag.
    static const std::string nameForwardBase;  // "ForwardBase"
    // Declared for completeness; no draw of the pipeline uses it.
    static const std::string nameDefault;  // "SRPDefaultUnlit"

    // "Fullscreen Triangle": (-1,-1,0), (-1,3,0), (3,-1,0); indices 0 1 2.
    static const std::shared_ptr<Platform::Mesh>& fullscreenTriangle();
    // "Fullscreen Quad": (-1,-1,0), (-1,1,0), (1,-1,0), (1,1,0); indices 0 1 2, 1 3 2.
    static const std::shared_ptr<Platform::Mesh>& fullscreenQuad();
};

}  // namespace XRP
