#pragma once
// An authored light setup pushed into the renderer's lighting globals whenever the component is
// enabled (and never again by itself): the light shines along the component's forward axis with
// `lightDirectional`, plus the ambient colour, the default reflection map and the SH vectors. The
// direction and colours are only stored in XPipeline's statics (they reach shaders with the next camera);
// the texture and SH vectors become globals at once. Main thread only.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/Texture.h"

namespace XRP {

class XLighting : public Platform::Component {
public:
    std::string typeName() const override { return "XLighting"; }
    void fields(Platform::FieldVisitor& v) override;

    void onEnable() override { setParameters(); }

    // Pushes the values: direction = the negated forward axis, light and ambient colour, "_ReflMapDefault"
    // (none when `texReflect` is empty), and one global per SH vector (the first ten; an empty list sets
    // none, so an earlier writer's vectors stay).
    virtual void setParameters();

    Platform::Color lightDirectional = Platform::Color::white;
    Platform::Color colorAmbient = Platform::Color::white;
    std::shared_ptr<Platform::Texture> texReflect;
    std::vector<glm::vec4> SH;
};

// The same setup under the name the scenes author ("Lighting"); it adds nothing.
class Lighting : public XLighting {
public:
    std::string typeName() const override { return "Lighting"; }
};

}  // namespace XRP
