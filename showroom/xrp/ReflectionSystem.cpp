/*
 * Filters src_ through mat_ into the mip levels of rt_, either all at once or in slices spread
 * over calls. A target has to exist first, normally from setup(), because update() and process()
 * do nothing without one. update() binds it and either builds it whole or puts a cursor back to
 * the start; process() then advances that cursor until it returns false. The cursor is
 * indexQueue_, joined by indexMipmapLevel_ for cube maps, and -1 in indexQueue_ means idle. The
 * target's dimension selects the cube or the octahedral path.
 */
#include "showroom/xrp/ReflectionSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/PropertyId.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderPipelineAsset.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/Shader.h"
#include "showroom/xrp/PropertyXRP.h"
#include "showroom/xrp/XPipeline.h"

namespace XRP {

using Platform::CubemapFace;

namespace {

// Each record pairs a face with the vector that updateCubemap() compares with the camera's forward
// direction; a lower dot product means the face is rendered earlier.
std::array<FaceData, 6> initialFaceDatas() {
    return {FaceData({0, 0, -1}, CubemapFace::PositiveZ), FaceData({0, 0, 1}, CubemapFace::NegativeZ),
            FaceData({-1, 0, 0}, CubemapFace::PositiveX), FaceData({1, 0, 0}, CubemapFace::NegativeX),
            FaceData({0, 1, 0}, CubemapFace::PositiveY),  FaceData({0, -1, 0}, CubemapFace::NegativeY)};
}

// Keeps the order of the records, so queue_[i] is the face of faceDatas_[i] at the moment of the
// call.
std::array<CubemapFace, 6> queueOf(const std::array<FaceData, 6>& records) {
    std::array<CubemapFace, 6> q{};
    std::transform(records.begin(), records.end(), q.begin(), [](const FaceData& f) { return f.faceID; });
    return q;
}

// The settings of the pipeline in use: the render loop's active asset when it is a base-pipeline asset
// (the one its next frame renders with), else the running pipeline's; nullptr when neither exists.
std::shared_ptr<XPipelineAsset> currentPipelineAsset() {
    if (auto asset = std::dynamic_pointer_cast<XPipelineAsset>(Platform::RenderPipelineManager::activeAsset()))
        return asset;
    if (auto* pipeline = dynamic_cast<XPipeline*>(Platform::RenderPipelineManager::currentPipeline()))
        return pipeline->asset();
    return nullptr;
}

// Runs one target-and-draw at once on the device; the material's values are read when it runs, so
// every slice is executed before the next one changes "mipmap".
void executeNow(Platform::CommandBuffer& cmd) { Platform::Graphics::executeCommandBuffer(cmd); }

}  // namespace

int ReflectionSystem::mipmapUpdateLevel = -1;
bool ReflectionSystem::isLazyUpdate = true;
std::shared_ptr<Platform::RenderTexture> ReflectionSystem::rt_;
ReflectionType ReflectionSystem::reflectionType_ = ReflectionType::CUBEMAP_REFLECTION;
int ReflectionSystem::indexQueue_ = -1;
int ReflectionSystem::indexMipmapLevel_ = 0;
// Built from a fresh set of records because faceDatas_ is defined further down and may not be
// initialised at this point.
std::array<CubemapFace, 6> ReflectionSystem::queue_ = queueOf(initialFaceDatas());
bool ReflectionSystem::isInit_ = false;
std::shared_ptr<Platform::Material> ReflectionSystem::mat_;
std::shared_ptr<Platform::Texture> ReflectionSystem::src_;
std::array<FaceData, 6> ReflectionSystem::faceDatas_ = initialFaceDatas();
const int ReflectionSystem::_MainTexCube = Platform::PropertyId::of("_MainTexCube");
// Initialising this member is what registers reset(). It stands last so that the statics reset()
// writes to are initialised before the hook exists.
const bool ReflectionSystem::resetHooked_ = Platform::Runtime::current().addResetHook(&ReflectionSystem::reset);

void ReflectionSystem::reset() {
    mipmapUpdateLevel = -1;
    isLazyUpdate = true;
    rt_.reset();
    reflectionType_ = ReflectionType::CUBEMAP_REFLECTION;
    indexQueue_ = -1;
    indexMipmapLevel_ = 0;
    faceDatas_ = initialFaceDatas();
    // Depends on the line that restores faceDatas_; in the opposite order the queue would keep the
    // last camera's sorting.
    queue_ = queueOf(faceDatas_);
    isInit_ = false;
    mat_.reset();
    src_.reset();
}

int ReflectionSystem::mipCount() { return rt_ ? rt_->mipmapCount() : 0; }

// A negative limit becomes 0 here, so it means "every level" only in process(), which replaces it
// beforehand. With 9 levels, 12 gives 9 and -1 gives 0; without a target the result is 0.
int ReflectionSystem::clampLevels(int updateLevel) { return std::clamp(updateLevel, 0, mipCount()); }

void ReflectionSystem::setup(std::shared_ptr<Platform::Texture> src, std::shared_ptr<Platform::Material> mat) {
    if (!src || !mat) {
        Platform::Log::error(std::string("ReflectionSystem.setup: no ") + (src ? "filter material" : "source texture") +
                             "; the reflection map is left as it was");
        return;
    }
    src_ = std::move(src);
    mat_ = std::move(mat);
    // Drops a limit set for the previous source, so a caller that wants fewer levels has to set it
    // after setup().
    mipmapUpdateLevel = -1;
    const auto asset = currentPipelineAsset();
    // Without a pipeline asset the type falls back to the cube map value.
    reflectionType_ = asset ? asset->reflectionType : ReflectionType::CUBEMAP_REFLECTION;

    // Source and material are already replaced here, so even when the target stays, later slices
    // read the new ones.
    if (rt_ && rt_->width() == src_->width() && rt_->height() == src_->height() &&
        rt_->dimension() == src_->dimension())
        return;

    Platform::RenderTextureDescriptor d(src_->width(), src_->height(), Platform::Gfx::Format::R11G11B10F, 0);
    d.dimension = src_->dimension();
    d.useMipMap = true;
    d.mipCount = 0;
    // Automatic generation would overwrite the filtered levels with plain reductions of level 0.
    d.autoGenerateMips = false;
    auto target = std::make_shared<Platform::RenderTexture>(d, "ReflMapDefault");
    target->setFilterMode(Platform::FilterMode::Bilinear);
    if (!target->create()) return;  // the reason was logged; the previous target stays
    rt_ = std::move(target);
}

void ReflectionSystem::update() {
    if (!rt_) return;
    // Bound again on every update(), which is how a target replaced by setup() or setRt() reaches
    // the shaders.
    Platform::Shader::setGlobalTexture(PropertyXRP::_ReflMapDefault, rt_);
    if (rt_->dimension() == Platform::TextureDimension::Cube)
        updateCubemap();
    else
        updateOctahedral();
}

// The module always runs inside the application (there is no editing mode), so after the first full
// build every update only restarts the queue.
void ReflectionSystem::updateCubemap() {
    if (!rt_) return;
    if (const Platform::Camera* camera = Platform::Camera::main()) {
        const glm::vec3 forward = camera->transform()->forward();
        for (auto& record : faceDatas_) record.dot = glm::dot(forward, record.normal);
        // Ascending order: with the camera looking along +Z, PositiveZ has dot -1 and comes first,
        // while NegativeZ has 1 and comes last. Faces with equal dots keep their previous relative
        // order. Without a main camera the old queue stays in use.
        std::stable_sort(faceDatas_.begin(), faceDatas_.end(),
                         [](const FaceData& a, const FaceData& b) { return a.dot < b.dot; });
        queue_ = queueOf(faceDatas_);
    }
    // Restarting at 0 is required after the queue was reordered, or a face could be rendered twice
    // and another skipped. It also discards unfinished work, so calling update() before process()
    // has returned false begins again at level 0.
    if (isInit_) {
        indexQueue_ = 0;
        indexMipmapLevel_ = 0;
        return;
    }
    // The first build ignores mipmapUpdateLevel, so no level is left unwritten when later
    // refreshes are limited.
    renderCubemapAll(mipCount());
    isInit_ = true;
}

void ReflectionSystem::updateOctahedral() {
    if (!rt_) return;
    if (isInit_) {
        // On this path the cursor counts mip levels, not faces, and indexMipmapLevel_ plays no
        // part.
        indexQueue_ = 0;
        return;
    }
    renderOctahedralAll(mipCount());
    isInit_ = true;
}

bool ReflectionSystem::process() {
    if (!rt_ || indexQueue_ < 0) return false;
    // Read on each call, so a limit changed in the middle of a refresh applies from the next slice
    // on.
    const int n = mipmapUpdateLevel >= 0 ? mipmapUpdateLevel : mipCount();
    if (rt_->dimension() == Platform::TextureDimension::Cube)
        isLazyUpdate ? renderCubemapQueue(n) : renderCubemapAll(n);
    else
        isLazyUpdate ? renderOctahedralQueue(n) : renderOctahedralAll(n);
    return indexQueue_ != -1;
}

void ReflectionSystem::renderCubemapQueue(int updateLevel) {
    if (indexQueue_ < 0) return;
    const int n = clampLevels(updateLevel);
    // Three faces per call make two calls per level. A 9-level target needs 18 calls; the last one
    // moves the level from 8 to 9, sets the cursor to -1 and makes process() return false.
    for (int i = 0; i < 3; ++i) {
        // A limit at or below the level reached (none at all, or lowered during a refresh) ends the work
        // instead of rendering past it.
        if (indexMipmapLevel_ >= n) {
            indexQueue_ = -1;
            return;
        }
        renderCubemapSingle(queue_[static_cast<std::size_t>(indexQueue_)], indexMipmapLevel_);
        // All six faces of a level are finished before the next level starts.
        if (++indexQueue_ == 6) {
            indexQueue_ = 0;
            if (++indexMipmapLevel_ >= n) {
                indexQueue_ = -1;
                return;
            }
        }
    }
}

void ReflectionSystem::renderCubemapAll(int updateLevel) {
    const int n = clampLevels(updateLevel);
    for (int level = 0; level < n; ++level)
        for (const auto& record : faceDatas_) renderCubemapSingle(record.faceID, level);
    // Also cancels a sliced refresh in progress, since everything up to the limit has just been
    // written.
    indexQueue_ = -1;
}

void ReflectionSystem::renderOctahedralQueue(int updateLevel) {
    if (indexQueue_ < 0) return;
    const int n = clampLevels(updateLevel);
    // Catches a limit lowered between calls: with the cursor at level 4 and a limit of 3, the
    // refresh ends without drawing.
    if (indexQueue_ >= n) {
        indexQueue_ = -1;
        return;
    }
    renderOctahedralSingle(indexQueue_);
    // With three levels, the calls draw levels 0, 1 and 2, and the third already reports idle.
    if (++indexQueue_ >= n) indexQueue_ = -1;
}

void ReflectionSystem::renderOctahedralAll(int updateLevel) {
    const int n = clampLevels(updateLevel);
    for (int level = 0; level < n; ++level) renderOctahedralSingle(level);
    indexQueue_ = -1;
}

void ReflectionSystem::renderCubemapSingle(CubemapFace faceID, int mipmapLevel) {
    if (!rt_ || !mat_) return;
    mat_->setInt(PropertyXRP::mipmap, mipmapLevel);
    Platform::CommandBuffer cmd("ReflectionSystem");
    // One number selects both the target slice and the material pass, so the filter's passes must
    // follow the order of the face enum.
    const int face = static_cast<int>(faceID);
    // The full-screen pass writes every texel of the face: nothing to load.
    cmd.setRenderTarget(Platform::RenderTargetIdentifier(rt_, mipmapLevel, face), Platform::RenderBufferLoadAction::DontCare,
                        Platform::RenderBufferStoreAction::Store);
    mat_->setTexture(_MainTexCube, src_);
    cmd.drawFullscreen(mat_, face);
    executeNow(cmd);
}

void ReflectionSystem::renderOctahedralSingle(int mipmapLevel) {
    if (!rt_ || !mat_) return;
    mat_->setInt(PropertyXRP::mipmap, mipmapLevel);
    Platform::CommandBuffer cmd("ReflectionSystem");
    // Any type other than OCTAHEDRAL_REFLECTION takes pass 7, including the cube map type when the
    // source is 2D.
    const int pass = reflectionType_ == ReflectionType::OCTAHEDRAL_REFLECTION ? 6 : 7;
    cmd.blit(src_, Platform::RenderTargetIdentifier(rt_, mipmapLevel), mat_, pass);
    executeNow(cmd);
}

}  // namespace XRP
