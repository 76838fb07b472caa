#pragma once
// The scene's ambient light: colour from the time of day times the overcast multiplier, and the SH
// vectors of the lighting set. While the sky system is the light source (density 1 or more) both go
// straight to the lighting system.

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/render/Gradient.h"
#include "showroom/environment/AModule.h"

namespace Environment {

class LightAmbient : public AModule {
public:
    void update() override;
    void destroy() override {}
    void fields(Platform::FieldVisitor& v) override;

    const Platform::Color& color() const { return _color; }
    void setColor(const Platform::Color& value);
    const std::vector<glm::vec4>& SH() const { return _SH; }
    void setSH(std::span<const glm::vec4> values);

    Platform::Gradient gradient;

private:
    bool isLightSource() const;

    Platform::Color _color = Platform::Color::white;
    std::vector<glm::vec4> _SH;
};

}  // namespace Environment
