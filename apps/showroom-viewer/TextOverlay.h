#pragma once
// Text drawn over the finished frame, just before it is presented: status lines at the top left and a
// console line at the bottom, white on translucent dark bands, from the overlay font's glyph atlas, with
// the module's own GLES rendering (one mesh, one material). Registered with the render loop while the
// object lives; the Runtime must outlive it. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace Platform {
class Material;
class Mesh;
class RenderContext;
class Texture2D;
}  // namespace Platform

namespace Showroom::Viewer {

class TextOverlay {
public:
    // Null with `error` when the overlay's shader does not compile.
    static std::unique_ptr<TextOverlay> create(std::string& error);
    ~TextOverlay();
    TextOverlay(const TextOverlay&) = delete;
    TextOverlay& operator=(const TextOverlay&) = delete;

    void setTop(std::vector<std::string> lines) { top_ = std::move(lines); }
    void setBottom(std::string line) { bottom_ = std::move(line); }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // The quads of the text for a screen of `size` pixels: per glyph or band, four corners in pixels from
    // the top left. For tests and for draw.
    struct Quad {
        glm::vec2 min{0.0f}, max{0.0f};
        // Atlas cell, or -1 for a band.
        int cell = -1;
    };
    std::vector<Quad> layout(glm::ivec2 size) const;

private:
    TextOverlay() = default;
    void draw(Platform::RenderContext& context);

    std::shared_ptr<Platform::Texture2D> atlas_;
    std::shared_ptr<Platform::Material> material_;
    std::shared_ptr<Platform::Mesh> mesh_;
    std::vector<std::string> top_;
    std::string bottom_;
    bool visible_ = true;
    std::uint64_t handler_ = 0;
};

}  // namespace Showroom::Viewer
