#pragma once
// The scene's directional light: colour from the time of day times the overcast multiplier. While the
// sky system is the light source (density 1 or more) direction and colour go straight to the pipeline.

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/render/Gradient.h"
#include "showroom/environment/AModule.h"

namespace Environment {

class LightDirect : public AModule {
public:
    void setup(SkySystem& owner) override;
    void update() override;
    void destroy() override {}
    void fields(Platform::FieldVisitor& v) override;

    // Direction toward the light, world space.
    const glm::vec3& dir() const { return _dir; }
    void setDir(const glm::vec3& value);
    const Platform::Color& color() const { return _color; }
    void setColor(const Platform::Color& value);

    Platform::Gradient gradient;

private:
    bool isLightSource() const;

    glm::vec3 _dir{0.0f, 1.0f, 0.0f};
    Platform::Color _color = Platform::Color::white;
};

}  // namespace Environment
