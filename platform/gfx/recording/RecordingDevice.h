#pragma once
// A device that runs nothing on a GPU and records every command it executes, with names resolved:
// the targets of each pass, and for each draw its target, material, shader, pass, keywords, instance
// count, profiling path and the uniform values it was given (material values, block values and the
// globals in force). Tests assert order and content on these records. Refusals (use after release,
// double release, leaked temporaries) are in diagnostics(), like on every device.

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/GfxDevice.h"

namespace Platform::Gfx {

class RecordingDevice final : public GfxDevice {
public:
    // Name given to the screen in records.
    static constexpr const char* screenName = "<screen>";

    struct Command {
        std::string name;    // the command's list name, "Draw", "BeginPass", ...
        std::string detail;  // resolved names, e.g. "'_CameraColorTexture' load=DontCare store=Store"
    };
    struct Target {
        std::string name;
        int face = 0, mip = 0, slice = 0;
        LoadAction load = LoadAction::Load;
        StoreAction store = StoreAction::Store;
    };
    struct Pass {
        std::vector<Target> colors;
        std::optional<Target> depth;
        std::string call;
    };
    struct Draw {
        std::string target;  // first colour target, or the depth target of a depth-only pass
        std::vector<std::string> targets;
        std::string material, shader, pass, object;
        std::vector<std::string> keywords;
        int instanceCount = 1;
        int indexCount = 0;
        int vertexCount = 0;
        Topology topology = Topology::Triangles;
        bool instanceMatrices = false;
        RenderState state;
        std::string group;  // profiling samples open at the draw, joined by "/"
        std::map<std::string, UniformValue> uniforms;
        std::map<std::string, std::string> textures;  // sampler name -> texture name

        std::optional<float> floatValue(const std::string& name) const;
        std::optional<glm::vec4> vectorValue(const std::string& name) const;
        std::optional<glm::mat4> matrixValue(const std::string& name) const;
        bool hasKeyword(const std::string& keyword) const;
    };

    explicit RecordingDevice(glm::ivec2 screenSize = {320, 180});

    const DeviceCaps& caps() const override { return caps_; }
    DeviceCaps& mutableCaps() { return caps_; }
    glm::ivec2 screenSize() const override { return screen_; }
    void setScreenSize(glm::ivec2 size) { screen_ = size; }

    const std::vector<Command>& commands() const { return commands_; }
    const std::vector<Pass>& passes() const { return passes_; }
    const std::vector<Draw>& draws() const { return draws_; }
    // Draws whose profiling path contains `group`.
    std::vector<const Draw*> drawsIn(const std::string& group) const;
    // Names of the commands in order, for order assertions.
    std::vector<std::string> commandNames() const;
    // Forgets the records; resources, frames and diagnostics stay.
    void clearRecords();

    std::size_t programsCreated() const { return programsCreated_; }

    bool keepsDrawLabels() const override { return true; }
    std::uint32_t keepDrawLabel(cmd::DrawLabel label) override;

private:
#define SHOWROOM_GFX_EXECUTE_OVERRIDE(Name) void execute(const cmd::Name& c) override;
    SHOWROOM_GFX_COMMANDS(SHOWROOM_GFX_EXECUTE_OVERRIDE)
#undef SHOWROOM_GFX_EXECUTE_OVERRIDE

    Target target(const cmd::Attachment& a) const;
    std::string name(const cmd::Attachment& a) const;
    void add(const char* command, std::string detail) { commands_.push_back({command, std::move(detail)}); }

    DeviceCaps caps_;
    glm::ivec2 screen_;
    std::vector<Command> commands_;
    std::vector<Pass> passes_;
    std::vector<Draw> draws_;
    std::vector<std::string> groups_;
    std::optional<Pass> currentPass_;
    std::size_t programsCreated_ = 0;
    // Labels of draws not executed yet, by id (a refused draw's label stays until the device goes).
    std::unordered_map<std::uint32_t, cmd::DrawLabel> labels_;
    std::uint32_t nextLabel_ = 1;
};

}  // namespace Platform::Gfx
