#pragma once
// The sky gradient: a 128×32 texture built from the theme's authored gradients, blitted through the
// blit material (which mixes in the overcast gradient) into a render target bound as the global "skyTex".

#include <memory>
#include <vector>

#include "platform/render/Gradient.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "showroom/environment/AModule.h"

namespace Environment {

class Sky : public AModule {
public:
    void setup(SkySystem& owner) override;
    void update() override;
    void destroy() override;
    void fields(Platform::FieldVisitor& v) override;

    // Refills `tex` from the current theme's gradients; an empty list leaves it as it is.
    void updateTheme();

    std::shared_ptr<Platform::Shader> shaderRT;
    std::vector<Platform::Gradient> gradientsBright;
    std::vector<Platform::Gradient> gradientsDark;
    bool isDarkTheme = false;
    // Built at setup ("texSkyGradient", "rtSkyGradient", the blit material); none after destroy.
    std::shared_ptr<Platform::Texture2D> tex;
    std::shared_ptr<Platform::RenderTexture> rt;
    std::shared_ptr<Platform::Material> matRT;
};

}  // namespace Environment
