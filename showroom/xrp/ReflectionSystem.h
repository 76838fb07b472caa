#pragma once
// Turns a source environment (a cube map, or a 2D texture in octahedral layout) into the renderer's
// default reflection map: a persistent mip-mapped float target whose levels hold ever blurrier versions
// of the environment, written by a filter material and bound as the global "_ReflMapDefault".
//
// The first update() while the application runs builds every level at once; later updates only restart
// the work, and each process() call renders one slice of it (three cube faces of one level, or one
// octahedral level), the cube faces the main camera looks at first. Every draw is immediate (its own
// command buffer, executed at once), not part of the frame's command list.
//
// Filter material contract: int "mipmap" = the level written; passes 0-5 write one cube face each
// from the cube "_MainTexCube"; pass 6 (OCTAHEDRAL_REFLECTION) and pass 7 (the mirrored layout) write
// an octahedral level from "_MainTex".
//
// Static state for the main loop only; no locking.

#include <array>
#include <memory>

#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "showroom/xrp/FaceData.h"
#include "showroom/xrp/ReflectionType.h"

namespace XRP {

class ReflectionSystem {
public:
    // Levels process() refreshes: negative = every level of the target; more than the target has counts
    // as all of them.
    static int mipmapUpdateLevel;
    // process() renders one slice per call instead of all pending work.
    static bool isLazyUpdate;

    static const std::shared_ptr<Platform::RenderTexture>& rt() { return rt_; }
    static void setRt(std::shared_ptr<Platform::RenderTexture> target) { rt_ = std::move(target); }

    // Chooses source and filter material and takes the layout from the current pipeline asset. The
    // target stays when it has the source's size and dimension, else a new one replaces it (RGB 11-11-10
    // float, bilinear, full mip chain written by the filter). Does not touch the pending work or isInit.
    // A missing source or material is refused (logged) and changes nothing.
    static void setup(std::shared_ptr<Platform::Texture> src, std::shared_ptr<Platform::Material> mat);
    // Binds the target as "_ReflMapDefault" and starts a rebuild; nothing without a target.
    static void update();
    // Does the next slice of pending work; true while more remains. False without a target.
    static bool process();

    static void updateCubemap();
    static void updateOctahedral();
    static void renderCubemapQueue(int updateLevel);
    static void renderCubemapAll(int updateLevel);
    static void renderCubemapSingle(Platform::CubemapFace faceID, int mipmapLevel);
    static void renderOctahedralQueue(int updateLevel);
    static void renderOctahedralAll(int updateLevel);
    static void renderOctahedralSingle(int mipmapLevel);

    // The pending work: -1 idle; cube: next position in queue() at level indexMipmapLevel();
    // octahedral: the next level.
    static int indexQueue() { return indexQueue_; }
    static int indexMipmapLevel() { return indexMipmapLevel_; }
    static const std::array<Platform::CubemapFace, 6>& queue() { return queue_; }
    // The face records in their current order (each sort starts from the previous order).
    static const std::array<FaceData, 6>& faceDatas() { return faceDatas_; }
    static ReflectionType reflectionType() { return reflectionType_; }
    static bool isInit() { return isInit_; }
    static const std::shared_ptr<Platform::Texture>& src() { return src_; }
    static const std::shared_ptr<Platform::Material>& mat() { return mat_; }

    // Back to the initial state, dropping target, source and material. Runs at every Runtime::reset();
    // table tests call it to begin each case afresh.
    static void reset();

private:
    static const bool resetHooked_;

    static int mipCount();
    // The levels a refresh may write: `updateLevel` limited to the target's mip count.
    static int clampLevels(int updateLevel);

    static std::shared_ptr<Platform::RenderTexture> rt_;
    static ReflectionType reflectionType_;
    static int indexQueue_;
    static int indexMipmapLevel_;
    static std::array<Platform::CubemapFace, 6> queue_;
    static bool isInit_;
    static std::shared_ptr<Platform::Material> mat_;
    static std::shared_ptr<Platform::Texture> src_;
    static std::array<FaceData, 6> faceDatas_;
    static const int _MainTexCube;
};

}  // namespace XRP
