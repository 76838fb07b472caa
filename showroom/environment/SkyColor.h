#pragma once
// The sky's horizon colour (the last column of the sky gradient at the time of day, mixed towards the
// overcast gradient) as the global "skyColor", and the sun colour with its strength as "colorSun".

#include "platform/core/Color.h"
#include "platform/render/Gradient.h"
#include "showroom/environment/AModule.h"

namespace Environment {

class SkyColor : public AModule {
public:
    void update() override;
    void destroy() override;
    void fields(Platform::FieldVisitor& v) override;

    const Platform::Color& color() const { return _color; }
    void setColor(const Platform::Color& value) { _color = value; }

    Platform::Gradient gradientSunBright;
    Platform::Gradient gradientSunDark;

private:
    Platform::Color _color = Platform::Color::black;
};

}  // namespace Environment
