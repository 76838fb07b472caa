/*
 * Turns a plate text into what the renderer needs: atlas cells published as shader globals, and a
 * transform for each mesh slot of the drawer. setValue decodes the text, picks the slots by its
 * length in characters and rewrites all the slots' transforms, while adoptCarPlates and setVisible
 * change only the mesh assets in those slots. The two sides therefore stay independent: changing
 * the text keeps the adopted meshes, and changing the car's plates keeps the cells. The anchors
 * come from the current car, so after a car change the transforms follow only when setValue runs
 * again.
 */
#include "showroom/controller_app/LicenseMgr.h"

#include <algorithm>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "showroom/car_rp/CarPipeline.h"
#include "showroom/controller/CarController.h"
#include "showroom/controller_app/Main.h"
#include "showroom/controller_app/Property.h"
#include "showroom/xrp/MeshRenderDrawer.h"

namespace Controller::App {

std::array<float, 9>& LicenseMgr::xs() {
    static std::array<float, 9> values{};
    return values;
}

std::array<float, 9>& LicenseMgr::ys() {
    static std::array<float, 9> values{};
    return values;
}

// Reads the sequence length from the lead byte, then appends six bits per continuation byte. For
// E4 BA AC the lead gives 4, the next byte 0x13A and the last 0x4EAC, one character.
std::u32string LicenseMgr::decode(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Length 0 marks a byte that cannot start a sequence, such as a stray continuation byte.
        const int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        char32_t code = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Only one byte is skipped, so decoding picks up again at the next byte that can start
            // a character.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

void LicenseMgr::setValue(const std::string& v) {
    value_ = v;
    XRP::MeshRenderDrawer* drawer = main_->meshRenderDrawer.get();
    // All slots start empty, so those not chosen below lose the transform an earlier text gave
    // them.
    std::vector<Platform::Ref<Platform::Transform>> slots(slotCount);
    const CarController* car = main_->carController();
    const auto anchor = [car](std::size_t i) {
        return car && i < car->licenses.size() ? car->licenses[i] : Platform::Ref<Platform::Transform>{};
    };
    const std::u32string chars = decode(v);
    // Characters are counted, not bytes: a Chinese character takes three bytes but fills one plate
    // position.
    if (chars.size() == 8) {
        slots[0] = anchor(0);
        slots[1] = anchor(1);
        auto& x = xs();
        auto& y = ys();
        for (std::size_t i = 0; i < 8; ++i) {
            // The index in textMap gives the cell: 'A' has index 36, hence column 36 % 8 = 4 and
            // row 36 / 8 = 4.
            const auto k = textMap.find(chars[i]);
            if (k == std::u32string_view::npos) continue;
            x[i + 1] = static_cast<float>(k % 8);
            y[i + 1] = static_cast<float>(k / 8);
        }
        Platform::Shader::setGlobalFloatArray(Property::textX, std::vector<float>(x.begin(), x.end()));
        Platform::Shader::setGlobalFloatArray(Property::textY, std::vector<float>(y.begin(), y.end()));
    } else if (!chars.empty()) {
        // Slots 2 and 4 get anchor 0, slots 3 and 5 anchor 1.
        for (std::size_t i = 2; i < slotCount; ++i) slots[i] = anchor(i % 2);
    }
    if (drawer) {
        // The drawer draws only while its two lists are parallel.
        drawer->transforms.resize(drawer->meshRenderAssets.size());
        for (std::size_t i = 0; i < slotCount && i < drawer->transforms.size(); ++i) drawer->transforms[i] = slots[i];
    }
    CarRP::CarPipeline::startRender(0.1f);
}

// Sets the flag on the assets and leaves the transforms alone, so showing the plate again needs no
// new setValue.
void LicenseMgr::setVisible(bool v) {
    XRP::MeshRenderDrawer* drawer = main_->meshRenderDrawer.get();
    if (!drawer) return;
    for (std::size_t i = 0; i < slotCount && i < drawer->meshRenderAssets.size(); ++i)
        if (drawer->meshRenderAssets[i]) drawer->meshRenderAssets[i]->enabled = v;
}

void LicenseMgr::adoptCarPlates() {
    XRP::MeshRenderDrawer* drawer = main_->meshRenderDrawer.get();
    const CarController* car = main_->carController();
    if (!drawer) return;
    const std::size_t textSlots = std::min<std::size_t>(authoredText_.size(), drawer->meshRenderAssets.size());
    // Taken once and before any slot is overwritten; a later take could store a car's plate as the
    // authored one.
    if (!authoredTaken_) {
        for (std::size_t i = 0; i < textSlots; ++i) authoredText_[i] = drawer->meshRenderAssets[i];
        authoredTaken_ = true;
    }
    for (std::size_t i = 0; i < textSlots; ++i) {
        Platform::Transform* anchor = car && i < car->licenses.size() ? car->licenses[i].get() : nullptr;
        Platform::MeshRenderer* renderer = anchor ? anchor->sceneObject()->getComponent<Platform::MeshRenderer>() : nullptr;
        if (!renderer || !renderer->mesh() || !renderer->sharedMaterial()) {
            drawer->meshRenderAssets[i] = authoredText_[i];
            continue;
        }
        // A new asset is built instead of changing the authored one, which must stay intact to be
        // put back later.
        auto plate = std::make_shared<XRP::MeshRenderAsset>();
        plate->setName("CarPlate" + std::to_string(i));
        plate->mesh = renderer->mesh();
        plate->enabled = authoredText_[i] ? authoredText_[i]->enabled : true;
        // A plate is one surface: its first submesh with its first material.
        XRP::RenderParamStruct entry;
        entry.matShared = renderer->sharedMaterial();
        entry.layer = anchor->sceneObject()->layer();
        plate->drawerStructs.push_back(entry);
        renderer->setEnabled(false);
        drawer->meshRenderAssets[i] = plate;
    }
}

}  // namespace Controller::App
