#pragma once
// The application's static helpers (apart from the shared Common::Func).

#include "showroom/controller_app/SN.h"
#include "showroom/controller_app/ViewType.h"

namespace Controller::App {

class Func {
public:
    Func() = delete;

    // The page a view belongs to: views 5 to 14 by their table, every other value (negative ones and
    // values above 14 included) Default.
    static SN SN_ViewType(ViewType viewType);
};

}  // namespace Controller::App
