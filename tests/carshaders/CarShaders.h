#pragma once
// Shared by the car shader suites: the shipped car shaders (content/shaders/car), what each is for, and
// which of the module's globals it reads.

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
        {"Paint.shader", "Showroom/Car/Paint", "_ReflMapDefault", true, true},
        {"Glass.shader", "Showroom/Car/Glass", "_ReflMapGlass", true, true},
        {"Metal.shader", "Showroom/Car/Metal", "_ReflMapDefault", true, true},
        {"Rubber.shader", "Showroom/Car/Rubber", "_ReflMapDefault", true, true},
        {"Interior.shader", "Showroom/Car/Interior", "_ReflMapDefault", true, true},
        {"Light.shader", "Showroom/Car/Light", "_ReflMapDefault", true, false},
        {"LightBaseColor.shader", "Showroom/Car/LightBaseColor", "_ReflMapDefault", true, false},
        {"LightGradient.shader", "Showroom/Car/LightGradient", "_ReflMapDefault", true, false},
        {"NumberPlate.shader", "Showroom/Car/NumberPlate", "_ReflMapDefault", true, false},
        {"Shadow.shader", "Showroom/Car/Shadow", "", false, false},
        {"Background.shader", "Showroom/Car/Background", "_ReflMapDefault", false, false},
    };
    return shaders;
}

inline std::filesystem::path carShaderDir() { return TestSupport::contentDir() / "shaders" / "car"; }

inline std::shared_ptr<Platform::Shader> loadCarShader(const std::string& file) {
    auto shader = Platform::Shader::loadFile(carShaderDir() / file);
    EXPECT_TRUE(shader) << file;
    return shader;
}

inline std::string caseName(const ::testing::TestParamInfo<CarShader>& info) {
    std::string n = info.param.file;
    return n.substr(0, n.find('.'));
}

}  // namespace CarShaderTest
