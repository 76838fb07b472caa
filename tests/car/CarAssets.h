#pragma once
// The materials of the test car, as a car bundle would carry them: each a fresh material of a small
// test shader, found by asset name from the fixture files ({"asset": "Paint"}). Shaders:
//   Test/CarPaint     _Color, Highlight (body paint and trim with highlight twins)
//   Test/Glass        _Color, Highlight
//   Test/Plain        _Color (no highlight; the Color light type)
//   Test/Tyre         _Color, _FXColor
//   Test/Light        _Color, _BaseColor, _EmissionColor, ratio, keyword EMISSION
//   Test/LightGradient _EmissionColor, keyword EMISSION
//   Test/Shadow       _Scale, _Pow
//   Test/Climate      value, ratio

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "FakeBundle.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace CarTest {

// `uniforms` are GLSL declarations for the fragment stage: the values a draw is recorded with.
inline std::shared_ptr<Platform::Shader> testShader(const std::string& name, const std::string& properties,
                                                    const std::string& keywords = "", const std::string& uniforms = "") {
    const std::string text = R"({ "name": ")" + name + R"(", "properties": [ )" + properties + R"( ],
      "keywords": [ )" + keywords + R"( ],
      "passes": [ { "name": "Forward", "tags": { "LightMode": "ForwardBase" }, "vertex": "v", "fragment": "f" } ] }
@@ v
in vec3 a_position;
void main() { gl_Position = vec4(a_position, 1.0); }
@@ f
precision highp float;
)" + uniforms + R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";
    std::string error;
    auto shader = Platform::Shader::parse(text, name + ".shader", error);
    EXPECT_TRUE(shader) << error;
    return shader;
}

class CarAssets {
public:
    CarAssets() {
        const std::string color = R"({ "name": "_Color", "type": "Color", "default": [1, 1, 1, 1] })";
        const std::string highlight = R"({ "name": "Highlight", "type": "Int", "default": 0 })";
        const std::string paintUniforms = "uniform vec4 _Color;\nuniform int Highlight;";
        auto paint = testShader("Test/CarPaint", color + ", " + highlight, "", paintUniforms);
        auto glass = testShader("Test/Glass", color + ", " + highlight, "", paintUniforms);
        auto plain = testShader("Test/Plain", color);
        auto tyre = testShader("Test/Tyre", color + R"(, { "name": "_FXColor", "type": "Color", "default": [0, 0, 0, 1] })", "",
                               "uniform vec4 _Color;\nuniform vec4 _FXColor;");
        auto light = testShader("Test/Light", color + R"(, { "name": "_BaseColor", "type": "Color", "default": [1, 1, 1, 1] },
            { "name": "_EmissionColor", "type": "Color", "default": [0, 0, 0, 1] },
            { "name": "ratio", "type": "Float", "default": 0 })", R"("EMISSION")");
        auto gradient = testShader("Test/LightGradient", R"({ "name": "_EmissionColor", "type": "Color", "default": [0, 0, 0, 1] })",
                                   R"("EMISSION")");
        auto shadow = testShader("Test/Shadow", R"({ "name": "_Scale", "type": "Float", "default": 1 },
            { "name": "_Pow", "type": "Float", "default": 1.5 })");
        auto climate = testShader("Test/Climate", R"({ "name": "value", "type": "Float", "default": 0 },
            { "name": "ratio", "type": "Float", "default": 0 })");

        for (const char* n : {"Paint", "Accent", "PaintRed", "AccentRed", "PaintBlue", "AccentBlue", "DoorTrim"}) add(n, paint);
        add("Glass", glass);
        for (const char* n : {"Trim", "Caliper", "CaliperA0", "CaliperA1", "CaliperB0", "CaliperB1", "Seat", "SeatBlack",
                              "SeatWhite", "Ceiling", "Plate", "FlashIndicator", "Rack", "Hook"})
            add(n, plain);
        add("TyreA", tyre);
        add("TyreB", tyre);
        for (const char* n : {"HeadLight", "TailLight", "RackLight"}) add(n, light);
        add("FlashStrip", gradient);
        add("Shadow", shadow);
        for (const char* n : {"Heater", "Scent", "SunroofGlow"}) add(n, climate);

        // The looks differ in _Color so that a copy can be seen.
        set("PaintRed", {1, 0, 0, 1});
        set("AccentRed", {0.5f, 0, 0, 1});
        set("PaintBlue", {0, 0, 1, 1});
        set("AccentBlue", {0, 0, 0.5f, 1});
        set("CaliperA0", {0.1f, 0, 0, 1});
        set("CaliperA1", {0.2f, 0, 0, 1});
        set("CaliperB0", {0.3f, 0, 0, 1});
        set("CaliperB1", {0.4f, 0, 0, 1});
        set("SeatBlack", {0, 0, 0, 1});
        set("SeatWhite", {1, 1, 1, 1});
        mat("HeadLight").enableKeyword("EMISSION");
        mat("RackLight").enableKeyword("EMISSION");
        mat("FlashStrip").enableKeyword("EMISSION");
    }

    Platform::Material& mat(const std::string& name) { return *mats_.at(name); }
    std::shared_ptr<Platform::Material> shared(const std::string& name) { return mats_.at(name); }
    TestSupport::FakeBundle& bundle() { return bundle_; }

private:
    void add(const std::string& name, const std::shared_ptr<Platform::Shader>& shader) {
        auto material = std::make_shared<Platform::Material>(shader, name);
        mats_[name] = material;
        bundle_.add("", name, material);
    }
    void set(const std::string& name, const Platform::Color& c) { mat(name).setColor("_Color", c); }

    std::map<std::string, std::shared_ptr<Platform::Material>> mats_;
    TestSupport::FakeBundle bundle_;
};

}  // namespace CarTest
