#pragma once
// The viewer's keys. Esc and q quit, s writes a screenshot; everything that changes the showroom goes
// through the host commands a host app would send: r the default view (with its limits), 1..9 and 0 the
// views 0..9, f effects on/off, d the front doors open/closed, l the lights on/off. The toggles remember
// what they sent last.

#include <string>
#include <vector>

#include <SDL_keycode.h>

#include "showroom/script/Script.h"

namespace Showroom::Viewer {

class ViewerKeys {
public:
    enum class Action { None, Quit, Screenshot, Commands };

    struct Press {
        Action action = Action::None;
        // Commands: the host commands to send, in order.
        std::vector<Script::Step> commands;
    };

    Press press(SDL_Keycode key);

    // One line per key, for --help and the overlay.
    static const char* help();

private:
    bool effects_ = true;
    bool doorsOpen_ = false;
    bool lights_ = false;
};

}  // namespace Showroom::Viewer
