/*
 * Turns a key press into a viewer action or into host command steps, which the caller has to carry
 * out. The three toggles keep their state here and do not read it back from the showroom.
 */
#include "apps/showroom-viewer/ViewerKeys.h"

namespace Showroom::Viewer {
namespace {

Script::Step command(std::string name, std::vector<Platform::HostValue> args) {
    Script::Step step;
    step.kind = Script::Step::Kind::Command;
    step.name = std::move(name);
    step.args = std::move(args);
    return step;
}

}  // namespace

ViewerKeys::Press ViewerKeys::press(SDL_Keycode key) {
    Press press;
    const auto send = [&](std::vector<Script::Step> commands) {
        press.action = Action::Commands;
        press.commands = std::move(commands);
    };
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_q: press.action = Action::Quit; break;
        case SDLK_s: press.action = Action::Screenshot; break;
        case SDLK_r: send({command("setView", {0})}); break;
        case SDLK_f:
            // Flipped first, then sent: effects start as on, so the first press sends false.
            effects_ = !effects_;
            send({command("setFX", {effects_})});
            break;
        case SDLK_d:
            doorsOpen_ = !doorsOpen_;
            // One press moves doors 0 and 2 together, with 1 for open and 0 for closed.
            send({command("setDoor", {0, doorsOpen_ ? 1.0f : 0.0f}), command("setDoor", {2, doorsOpen_ ? 1.0f : 0.0f})});
            break;
        case SDLK_l:
            lights_ = !lights_;
            send({command("setLight", {lights_})});
            break;
        default:
            // Digits map by position on the keyboard: 1 gives view 0, 9 gives view 8, and 0 gives
            // view 9.
            if (key >= SDLK_0 && key <= SDLK_9) send({command("setView", {key == SDLK_0 ? 9 : int(key - SDLK_1)})});
            break;
    }
    return press;
}

const char* ViewerKeys::help() {
    return "keys: Esc/q quit, r reset view, 1-9 0 views, f effects, d doors, l lights, s screenshot\n";
}

}  // namespace Showroom::Viewer
