/*
 * Keeps one process-wide, non-owning list of the enabled overlay drawers: onEnable() adds and
 * sorts, onDisable() removes. Both change the vector that drawers() exposes, so neither may run
 * while a caller iterates over it.
 */
#include "showroom/car_rp/DrawerOverlay.h"

#include <algorithm>

#include "platform/serialize/FieldVisitor.h"

namespace CarRP {
namespace {

std::vector<DrawerOverlay*>& list() {
    static std::vector<DrawerOverlay*> drawers;
    return drawers;
}

}  // namespace

void DrawerOverlay::fields(Platform::FieldVisitor& v) {
    using Platform::field;
    ADrawer::fields(v);
    field(v, "sort", sort);
    field(v, "type", type);
}

const std::vector<DrawerOverlay*>& DrawerOverlay::drawers() { return list(); }

void DrawerOverlay::onEnable() {
    auto& drawers = list();
    if (std::find(drawers.begin(), drawers.end(), this) == drawers.end()) drawers.push_back(this);
    // Sorting happens only here, so a sort value changed later takes effect when a drawer is next
    // enabled.
    std::stable_sort(drawers.begin(), drawers.end(), [](const DrawerOverlay* a, const DrawerOverlay* b) { return a->sort < b->sort; });
}

void DrawerOverlay::onDisable() { std::erase(list(), this); }

}  // namespace CarRP
