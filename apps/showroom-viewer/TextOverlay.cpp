/*
 * Draws the overlay as one mesh of quads over the frame about to be presented. create compiles the
 * shader, copies the font atlas into a texture and registers a present handler. That handler calls
 * draw, which gets the quads in pixels from layout, turns them into clip-space vertices and
 * submits them in a command buffer. The text is laid out again on each draw, so changed lines need
 * no other step to show up.
 */
#include "apps/showroom-viewer/TextOverlay.h"

#include <glm/mat4x4.hpp>

#include "apps/showroom-viewer/OverlayFont.h"
#include "platform/core/Color.h"
#include "platform/core/Screen.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderPipelineManager.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace Showroom::Viewer {
namespace {

// Positions arrive in clip space; a negative u marks a band (solid), else the atlas gives the coverage.
constexpr std::string_view overlayShaderText = R"({ "name": "Hidden/Viewer/TextOverlay", "queue": "Geometry",
  "properties": [ { "name": "_MainTex", "type": "Texture2D", "default": "black" } ],
  "passes": [ { "name": "Text", "zTest": "Always", "zWrite": false, "cull": "Off", "vertex": "v", "fragment": "f",
                "blend": ["SrcAlpha", "OneMinusSrcAlpha"] } ] }
@@ v
in vec3 a_position;
in vec2 a_texcoord0;
in vec4 a_color;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_texcoord0;
    v_color = a_color;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
@@ f
precision highp float;
uniform sampler2D _MainTex;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
    float coverage = v_uv.x < 0.0 ? 1.0 : texture(_MainTex, v_uv).r;
    fragColor = vec4(v_color.rgb, v_color.a * coverage);
}
)";

// Pixels around the text and between lines.
constexpr float margin = 4.0f;

}  // namespace

// A shader failure returns before the object is made, so the destructor does not run without a
// registered handler.
std::unique_ptr<TextOverlay> TextOverlay::create(std::string& error) {
    auto shader = Platform::Shader::parse(overlayShaderText, "Hidden/Viewer/TextOverlay", error);
    if (!shader) return nullptr;
    std::unique_ptr<TextOverlay> overlay(new TextOverlay());
    const OverlayFont& font = overlayFont();
    overlay->atlas_ = std::make_shared<Platform::Texture2D>(font.width(), font.height(), Platform::TextureFormat::RGBA8, false,
                                                            "ViewerOverlayFont");
    // The texture's rows run bottom first; the atlas's top first.
    std::vector<Platform::Color> pixels(std::size_t(font.width() * font.height()));
    // Texture row y takes atlas row height - 1 - y: in an atlas 96 pixels high, row 0 reads row
    // 95. The v coordinates in draw count on this flip.
    for (int y = 0; y < font.height(); ++y)
        for (int x = 0; x < font.width(); ++x) {
            const float c = float(font.coverage[std::size_t((font.height() - 1 - y) * font.width() + x)]) / 255.0f;
            // The shader reads coverage from red alone; colour and opacity come from the vertices.
            pixels[std::size_t(y * font.width() + x)] = Platform::Color(c, c, c, 1.0f);
        }
    overlay->atlas_->setPixels(pixels);
    overlay->atlas_->setFilterMode(Platform::FilterMode::Point);
    overlay->atlas_->apply();
    overlay->material_ = std::make_shared<Platform::Material>(shader, "ViewerTextOverlay");
    overlay->material_->setTexture("_MainTex", overlay->atlas_);
    overlay->mesh_ = std::make_shared<Platform::Mesh>("ViewerTextOverlay");
    // The handler keeps a plain pointer. It stays good when the unique_ptr is moved, since the
    // object itself stays where it is on the heap.
    TextOverlay* self = overlay.get();
    overlay->handler_ = Platform::RenderPipelineManager::presentDrawing().add(
        [self](Platform::RenderContext& context, const std::vector<Platform::Camera*>&) { self->draw(context); });
    return overlay;
}

// Without this the render loop would keep calling draw through a dangling pointer.
TextOverlay::~TextOverlay() { Platform::RenderPipelineManager::presentDrawing().remove(handler_); }

std::vector<TextOverlay::Quad> TextOverlay::layout(glm::ivec2 size) const {
    const OverlayFont& font = overlayFont();
    const glm::vec2 cell{float(font.cellWidth), float(font.cellHeight)};
    std::vector<Quad> quads;
    // Stops at the first glyph that would cross the right edge, so none is cut. With 8-pixel cells
    // and a 100-pixel screen, a line from x = 4 keeps 12 characters, the last ending at exactly
    // 100. Spaces add no quad but still advance the position.
    const auto text = [&](const std::string& line, glm::vec2 at) {
        for (char c : line) {
            if (at.x + cell.x > float(size.x)) break;
            if (c != ' ') quads.push_back({at, at + cell, OverlayFont::cellOf(c)});
            at.x += cell.x;
        }
    };
    if (!top_.empty()) {
        std::size_t longest = 0;
        for (const auto& line : top_) longest = std::max(longest, line.size());
        // Three lines of at most 20 characters in 8x16 cells give a band of 168 by 56 pixels.
        const glm::vec2 end{std::min(float(size.x), margin * 2.0f + cell.x * float(longest)), margin * 2.0f + cell.y * float(top_.size())};
        // The band goes in before its glyphs: draw keeps this order and the shader blends without
        // a depth test, so a later band would darken the text.
        quads.push_back({{0.0f, 0.0f}, end, -1});
        for (std::size_t i = 0; i < top_.size(); ++i) text(top_[i], {margin, margin + cell.y * float(i)});
    }
    if (!bottom_.empty()) {
        // On a 720-pixel screen with 16-pixel cells the band starts at 696 and the text at 700.
        const float y = float(size.y) - cell.y - margin * 2.0f;
        quads.push_back({{0.0f, y}, {float(size.x), float(size.y)}, -1});
        text(bottom_, {margin, y + margin});
    }
    return quads;
}

void TextOverlay::draw(Platform::RenderContext& context) {
    if (!visible_) return;
    const glm::ivec2 size{Platform::Screen::width(), Platform::Screen::height()};
    // clip divides by both sizes.
    if (size.x <= 0 || size.y <= 0) return;
    const auto quads = layout(size);
    if (quads.empty()) return;
    const OverlayFont& font = overlayFont();
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uv;
    std::vector<Platform::Color> colors;
    std::vector<std::uint32_t> indices;
    // Pixels count down from the top, clip space up from the bottom: at 1280x720, (0, 0) becomes
    // (-1, 1) and (640, 180) becomes (0, 0.5).
    const auto clip = [&](glm::vec2 p) { return glm::vec3(p.x / float(size.x) * 2.0f - 1.0f, 1.0f - p.y / float(size.y) * 2.0f, 0.0f); };
    for (const Quad& q : quads) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back(clip(q.min));
        vertices.push_back(clip({q.max.x, q.min.y}));
        vertices.push_back(clip({q.min.x, q.max.y}));
        vertices.push_back(clip(q.max));
        if (q.cell < 0) {
            uv.insert(uv.end(), 4, glm::vec2(-1.0f));
            colors.insert(colors.end(), 4, Platform::Color(0.0f, 0.0f, 0.0f, 0.6f));
        } else {
            // 'A' is cell 33; with 16 columns and 6 rows it sits in column 1, row 2, so u runs
            // from 1/16 to 2/16 and v from 4/6 down to 3/6.
            const float u0 = float((q.cell % font.columns) * font.cellWidth) / float(font.width());
            const float u1 = u0 + float(font.cellWidth) / float(font.width());
            const float v0 = 1.0f - float((q.cell / font.columns) * font.cellHeight) / float(font.height());
            const float v1 = v0 - float(font.cellHeight) / float(font.height());
            uv.insert(uv.end(), {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}});
            colors.insert(colors.end(), 4, Platform::Color(1.0f, 1.0f, 1.0f, 1.0f));
        }
        indices.insert(indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    }
    mesh_->setVertices(std::move(vertices));
    mesh_->setUV(std::move(uv));
    mesh_->setColors(std::move(colors));
    mesh_->setIndices(std::move(indices));
    Platform::CommandBuffer cmd("ViewerTextOverlay");
    cmd.setRenderTarget(Platform::RenderTargetIdentifier::cameraTarget());
    cmd.drawMesh(mesh_, glm::mat4(1.0f), material_, 0, 0);
    context.executeCommandBuffer(cmd);
}

}  // namespace Showroom::Viewer
