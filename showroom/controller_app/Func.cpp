/*
 * Turns a view into its page by table lookup.
 */
#include "showroom/controller_app/Func.h"

#include <array>

namespace Controller::App {

SN Func::SN_ViewType(ViewType viewType) {
    static constexpr std::array<SN, 10> pages{SN::Charge,  SN::Charge,    SN::Default,        SN::Default,
                                              SN::Default, SN::Default,   SN::CarCenter,      SN::AirConditioner,
                                              SN::EnergyCenter, SN::SentryCenter};
    const auto v = static_cast<std::int32_t>(viewType);
    // The table starts at view 5, so view 11 reads index 6, CarCenter. This check keeps the index
    // within the ten entries.
    if (v < 5 || v > 14) return SN::Default;
    return pages[static_cast<std::size_t>(v - 5)];
}

}  // namespace Controller::App
