#pragma once
// The number plate: an eight-character text selects per position one cell of the 8 × 9 glyph atlas and
// publishes the cells as the globals "textX" and "textY" (entry 0 unused, entries 1 to 8 the positions);
// the brand text shows the brand plate meshes instead; the empty text shows no plate. The plates are
// the six mesh slots of the root's plate drawer: 0 and 1 the text plate at the car's two plate anchors,
// 2 to 5 the brand plate (two meshes per anchor). A car brings its own text plate (its plate objects'
// mesh and material, with the car's glyph atlas): the text slots draw that one in place of the authored
// plate, and the plate objects' own renderers stay off, so that only the drawer draws plates. Main
// thread only.

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace XRP {
class MeshRenderAsset;
}

namespace Controller::App {

class Main;

class LicenseMgr {
public:
    // The atlas order: cell k sits in column k mod 8, row k div 8.
    static constexpr std::u32string_view textMap =
        U"京津冀晋蒙辽吉黑苏浙皖闽赣鲁豫鄂粤桂琼渝川贵云藏甘青宁新港澳湘陕警沪学台ABCDEFGHJKLMNPQRSTUVWXYZ012 3456789";
    static constexpr const char* brandText = "青石小舟";
    static constexpr std::size_t slotCount = 6;

    explicit LicenseMgr(Main* main) : main_(main) {}

    // Lays the plate out for v (empty, eight characters, or the brand text; the command checked it).
    void setValue(const std::string& v);
    const std::string& value() const { return value_; }
    // The enabled flag of all six plate mesh assets.
    void setVisible(bool v);
    // At a car change: each text slot takes the plate of the car's anchor in its slot (the mesh and
    // material of the anchor's renderer, whose own drawing is switched off), or the authored text plate
    // where the car has none and after the car is removed (so no removed car's mesh is kept).
    void adoptCarPlates();

    // Characters of a UTF-8 text; invalid bytes count as one character each.
    static std::u32string decode(std::string_view text);

    // Atlas column and row per plate position (entry 0 never written); shared by every instance.
    static std::array<float, 9>& xs();
    static std::array<float, 9>& ys();

private:
    Main* main_;
    std::string value_;
    // The authored text plates, kept while a car's plates fill their slots; taken at the first car.
    std::array<std::shared_ptr<XRP::MeshRenderAsset>, 2> authoredText_;
    bool authoredTaken_ = false;
};

}  // namespace Controller::App
