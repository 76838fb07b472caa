#pragma once
// A drawer that the car pipeline's still composite draws over the cached frame when its type is
// Overlay. Enabled drawers are listed in `drawers`, kept sorted by `sort` ascending. Main thread only.

#include <cstdint>
#include <vector>

#include "showroom/car_rp/ADrawer.h"
#include "showroom/car_rp/DrawerType.h"

namespace CarRP {

class DrawerOverlay : public ADrawer {
public:
    std::string typeName() const override { return "DrawerOverlay"; }
    void fields(Platform::FieldVisitor& v) override;

    void onEnable() override;
    void onDisable() override;

    // Every enabled overlay drawer, by sort ascending (equal keys in enabling order).
    static const std::vector<DrawerOverlay*>& drawers();

    std::int32_t sort = 0;
    DrawerType type = DrawerType::Normal;
};

}  // namespace CarRP
