#pragma once
// The module as `showroom-run script` and the viewer run it: ShowroomModule started as a host starts it
// (the start-up scene with its default scenes) on an offscreen GLES device or a given one (a window), the in-process host that receives the
// listener and the callbacks, and the built-in bundles on a loopback server, to which the loader points
// until a script sets its own bundle path. Each run has a cache and a data folder of its own (removed at
// the end), so that it starts cold with the default settings as a fresh install does. One session per process at a time (the module is
// process-wide).

#include <filesystem>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "showroom/script/ScriptRunner.h"

namespace Platform::Gfx {
class GfxDevice;
}

namespace Showroom {
class ShowroomModule;
}

namespace Showroom::Preview {

class ScriptSession final : public Script::ScriptTarget {
public:
    struct Setup {
        glm::ivec2 size{320, 180};
        // Built-in bundles; empty: BuiltinBundles::findFolder.
        std::filesystem::path bundleFolder;
        // The device to run on (it must outlive the session); null: an offscreen one of `size`.
        Platform::Gfx::GfxDevice* device = nullptr;
    };

    ScriptSession();
    ~ScriptSession() override;
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    // False with `error` naming what is missing (the device, content, bundles, the server).
    bool start(const Setup& setup, std::string& error);

    Platform::InProcessHost& host() override;
    ShowroomModule& module();
    void step(float dt) override;
    bool saveFrame(const std::filesystem::path& path, std::string& error) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Showroom::Preview
