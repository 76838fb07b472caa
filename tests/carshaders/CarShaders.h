#pragma once
// Shared by the car shader suites: the shipped car shaders (content/shaders/Car*.shader), what each is
// for, and which of the module's globals it reads.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Shader.h"
#include "tests/render/RenderTestSupport.h"

namespace CarShaderTest {

struct CarShader {
    const char* file;
    const char* name;
    // The reflection map it samples ("" for none).
    const char* reflection;
    // Lit by the direct light, the ambient SH and the reflection map.
    bool lit;
    // Gets highlight twins ("Highlight" declared).
    bool highlight;
};

inline const std::vector<CarShader>& carShaders() {
    static const std::vector<CarShader> shaders = {
        {"CarPaint.shader", "Showroom/Car/Paint", "_ReflMapDefault", true, true},
        {"CarGlass.shader", "Showroom/Car/Glass", "_ReflMapGlass", true, true},
        {"CarMetal.shader", "Showroom/Car/Metal", "_ReflMapDefault", true, true},
        {"CarRubber.shader", "Showroom/Car/Rubber", "_ReflMapDefault", true, true},
        {"CarInterior.shader", "Showroom/Car/Interior", "_ReflMapDefault", true, true},
        {"CarStandard.shader", "Showroom/Car/Standard", "_ReflMapDefault", true, true},
        {"CarLight.shader", "Showroom/Car/Light", "_ReflMapDefault", true, false},
        {"CarLightBaseColor.shader", "Showroom/Car/LightBaseColor", "_ReflMapDefault", true, false},
        {"CarLightGradient.shader", "Showroom/Car/LightGradient", "_ReflMapDefault", true, false},
        {"CarNumberPlate.shader", "Showroom/Car/NumberPlate", "_ReflMapDefault", true, false},
        {"CarShadow.shader", "Showroom/Car/Shadow", "", false, false},
        {"CarBackground.shader", "Showroom/Car/Background", "_ReflMapDefault", false, false},
    };
    return shaders;
}

inline std::filesystem::path carShaderDir() { return TestSupport::contentDir() / "shaders"; }

inline std::shared_ptr<Platform::Shader> loadCarShader(const std::string& file) {
    auto shader = Platform::Shader::loadFile(carShaderDir() / file);
    EXPECT_TRUE(shader) << file;
    return shader;
}

inline std::string caseName(const ::testing::TestParamInfo<CarShader>& info) {
    const std::string n = info.param.file;
    return n.substr(3, n.find('.') - 3);
}

}  // namespace CarShaderTest
