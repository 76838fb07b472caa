#pragma once
// Names a render target in command buffers: the current camera's target, a temporary target by its
// property id, or a texture; with the face (cube), mip level and slice (array) to render into.

#include <memory>

namespace Platform {

class Texture;

class RenderTargetIdentifier {
public:
    enum class Kind { None, CameraTarget, Temporary, Texture };

    RenderTargetIdentifier() = default;
    // A temporary target requested with getTemporaryRT under this property id.
    RenderTargetIdentifier(int temporaryId, int mip = 0, int face = 0, int slice = 0)
        : kind_(Kind::Temporary), id_(temporaryId), mip_(mip), face_(face), slice_(slice) {}
    RenderTargetIdentifier(std::shared_ptr<Texture> texture, int mip = 0, int face = 0, int slice = 0);
    template <class T, class = std::enable_if_t<std::is_base_of_v<Texture, T>>>
    RenderTargetIdentifier(const std::shared_ptr<T>& texture, int mip = 0, int face = 0, int slice = 0)
        : RenderTargetIdentifier(std::static_pointer_cast<Texture>(texture), mip, face, slice) {}

    // The camera's target texture, or the screen; resolved when the commands run.
    static RenderTargetIdentifier cameraTarget() {
        RenderTargetIdentifier r;
        r.kind_ = Kind::CameraTarget;
        return r;
    }

    Kind kind() const { return kind_; }
    int temporaryId() const { return id_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    int mip() const { return mip_; }
    int face() const { return face_; }
    int slice() const { return slice_; }

    // Same target (and level), whatever the face/mip spelling.
    bool sameTarget(const RenderTargetIdentifier& o) const {
        return kind_ == o.kind_ && id_ == o.id_ && texture_ == o.texture_;
    }
    friend bool operator==(const RenderTargetIdentifier& a, const RenderTargetIdentifier& b) {
        return a.sameTarget(b) && a.mip_ == b.mip_ && a.face_ == b.face_ && a.slice_ == b.slice_;
    }

private:
    Kind kind_ = Kind::None;
    int id_ = -1;
    std::shared_ptr<Texture> texture_;
    int mip_ = 0;
    int face_ = 0;
    int slice_ = 0;
};

}  // namespace Platform
