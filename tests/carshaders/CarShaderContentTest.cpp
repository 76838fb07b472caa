// The shipped car shaders: each loads, declares what the car model writes into its materials and reads
// the light globals under their names. (Every variant's GLSL is checked with glslang by tests/shaders,
// and built on the device by the GPU suite here.)

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "showroom/controller/CarLight.h"
#include "showroom/controller/Property.h"
#include "platform/assets/MaterialFile.h"
#include "platform/core/PropertyId.h"
#include "platform/render/Material.h"
#include "tests/carshaders/CarShaders.h"
#include "LogCapture.h"

namespace CarShaderTest {
namespace {

using Platform::PropertyId;
using Platform::Shader;
using Platform::ShaderPropertyType;
using Platform::UniformType;

// Compares interned property ids, not strings, so a name matches exactly when PropertyId::of gives
// both the same id. The result points into the caller's vector and holds only while that vector is
// alive and unchanged; nullptr means the name is not in the list.
const Shader::Uniform* findUniform(const std::vector<Shader::Uniform>& list, const std::string& name) {
    const int id = PropertyId::of(name);
    for (const auto& u : list)
        if (u.id == id) return &u;
    return nullptr;
}

TEST(CarShaderFiles, EveryFileIsKnownAndLoadsWithoutErrors) {
    TestSupport::LogCapture log;
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(carShaderDir())) {
        const auto file = entry.path().filename().string();
        // The "Car" prefix leaves the other shaders in the folder out of the comparison. Comparing
        // two sets then catches both mistakes at once: a shader file without a table entry, and a
        // table entry whose file is gone.
        if (entry.path().extension() == ".shader" && file.starts_with("Car")) found.insert(file);
    }
    std::set<std::string> known;
    for (const auto& s : carShaders()) known.insert(s.file);
    EXPECT_EQ(found, known) << "every car shader file has an entry in the table of CarShaders.h";
    for (const auto& s : carShaders()) {
        auto shader = loadCarShader(s.file);
        // Fatal on purpose, because the next line dereferences the shader. The first file that
        // fails to load therefore ends the loop.
        ASSERT_TRUE(shader);
        EXPECT_EQ(shader->name(), s.name);
    }
    // front() is safe to write here although the list is empty on success: gtest evaluates the
    // streamed message only when the expectation fails, and then at least one error exists.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// Takes the other way in: the lookup gets a shader name instead of a file name and has to come
// back with a shader of that same name. A name that differs between the table and the shader
// source fails here.
TEST(CarShaderFiles, BundleMaterialsFindThemByName) {
    TestSupport::LogCapture log;
    const auto lookup = Platform::shaderFolderLookup(TestSupport::contentDir() / "shaders");
    for (const auto& s : carShaders()) {
        std::string error;
        const auto shader = lookup(s.name, error);
        ASSERT_TRUE(shader) << error;
        EXPECT_EQ(shader->name(), s.name);
    }
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// Runs each test once per table entry. The shader is loaded again for every test, and a failed
// assertion in SetUp makes gtest skip the test body, so the bodies may use the pointer without
// checking it.
class CarShaderContract : public ::testing::TestWithParam<CarShader> {
protected:
    void SetUp() override {
        shader = loadCarShader(GetParam().file);
        ASSERT_TRUE(shader);
    }
    std::shared_ptr<Shader> shader;
};

TEST_P(CarShaderContract, SceneShadersHaveOneForwardBasePass) {
    const bool background = std::string(GetParam().name) == "Showroom/Car/Background";
    // Compares two truths, so it fails both ways: a scene shader that lost its ForwardBase pass,
    // and a background shader that gained one. A negative index stands for "no such pass".
    EXPECT_EQ(shader->findPassByLightMode("ForwardBase") >= 0, !background)
        << "scene objects draw through ForwardBase; the background material is drawn by pass index";
    EXPECT_EQ(shader->passCount(), 1);
}

// Adds nothing to its base. A separate suite name is what allows these tests to be instantiated
// with the lit shaders alone, while the base suite runs over the whole table.
class LitCarShader : public CarShaderContract {};

TEST_P(LitCarShader, ReadsTheLightGlobalsUnshadowed) {
    const auto& pass = shader->passes()[0];
    for (const char* name : {"_WorldSpaceLightPos0", "_LightColor0", "_AmbientColor", "SH0", "SH1", "SH2", "SH3", "SH4", "SH5",
                             "SH6", "SH9", "SH10"}) {
        const auto* u = findUniform(pass.uniforms, name);
        ASSERT_TRUE(u) << name;
        EXPECT_EQ(u->type, UniformType::Vec4) << name;
        // A declared default would win over the global of the same name.
        EXPECT_FALSE(shader->findProperty(PropertyId::of(name))) << name << " must stay a global";
    }
    // Samplers are kept in a list of their own, apart from the plain uniforms. Unlike the light
    // globals above, the reflection map must be both read by the pass and declared as a property.
    const auto* refl = findUniform(pass.samplers, GetParam().reflection);
    ASSERT_TRUE(refl) << GetParam().reflection;
    EXPECT_EQ(refl->type, UniformType::SamplerCube);
    const auto* declared = shader->findProperty(PropertyId::of(GetParam().reflection));
    ASSERT_TRUE(declared) << "declared so that a missing map reads as black";
    EXPECT_EQ(declared->defaultTexture, "black");
    EXPECT_GE(shader->keywordIndex("SH9_RGB"), 0);
}

TEST_P(CarShaderContract, HighlightTwinsOnlyForBodyParts) {
    Platform::Material material(shader);
    EXPECT_EQ(material.hasProperty(PropertyId::of("Highlight")), GetParam().highlight);
    // Leaves before the property is looked up: the checks below dereference it, and a shader
    // without the twin has none to give.
    if (!GetParam().highlight) return;
    const auto* p = shader->findProperty(PropertyId::of("Highlight"));
    EXPECT_EQ(p->type, ShaderPropertyType::Int);
    // std::get throws when the default holds another type than int. The type check above does not
    // stop the test, so a wrong type is first reported in plain words and then ends the test here.
    EXPECT_EQ(std::get<int>(p->defaultValue), 0) << "source materials show no highlight";
}

TEST_P(CarShaderContract, OnlyTheGradientLightIsNamedGradient) {
    EXPECT_EQ(std::string(shader->name()).find("Gradient") != std::string::npos,
              std::string(GetParam().name) == "Showroom/Car/LightGradient");
}

INSTANTIATE_TEST_SUITE_P(Car, CarShaderContract, ::testing::ValuesIn(carShaders()), caseName);

struct WrittenProperty {
    const char* name;
    // The address of the id, not its value: it is dereferenced when the test body runs, so
    // building the parameter list does not depend on the ids having been assigned already.
    const int* id;
    const char* file;  // a shipped shader that reads it
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const WrittenProperty& c, std::ostream* os) { *os << c.name; }

class CarModelProperties : public ::testing::TestWithParam<WrittenProperty> {};

// What the car model writes through its property table lands in a property the shipped shaders declare
// (a misspelt name would write into nothing the shader reads).
TEST_P(CarModelProperties, AreDeclaredByTheShippedShaders) {
    auto shader = loadCarShader(GetParam().file);
    ASSERT_TRUE(shader);
    const Platform::Material material(shader);
    EXPECT_TRUE(material.hasProperty(*GetParam().id)) << PropertyId::name(*GetParam().id);
}

using Controller::Property;
INSTANTIATE_TEST_SUITE_P(Car, CarModelProperties,
                         ::testing::Values(WrittenProperty{"FXColor", &Property::_FXColor, "CarRubber.shader"},
                                           WrittenProperty{"BaseColor", &Property::_BaseColor, "CarLightBaseColor.shader"},
                                           WrittenProperty{"EmissionColor", &Property::_EmissionColor, "CarLight.shader"},
                                           WrittenProperty{"Highlight", &Property::Highlight, "CarPaint.shader"},
                                           WrittenProperty{"Pow", &Property::_Pow, "CarShadow.shader"},
                                           WrittenProperty{"Scale", &Property::_Scale, "CarShadow.shader"}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<CarShader> litCarShaders() {
    std::vector<CarShader> out;
    // carShaders() is called twice here, so it has to return the same container both times;
    // iterators from two separate copies would not form a range.
    std::copy_if(carShaders().begin(), carShaders().end(), std::back_inserter(out), [](const auto& s) { return s.lit; });
    return out;
}
INSTANTIATE_TEST_SUITE_P(Car, LitCarShader, ::testing::ValuesIn(litCarShaders()), caseName);

// One way of switching a lamp: the shader file and keyword that go in, the light type setup() must
// choose, and the property that setRatio must then write.
struct LightCase {
    const char* name;
    const char* file;
    bool emission;
    Controller::CarLightType expected;
    const char* written;  // the property setRatio writes
};

class CarLightShaders : public ::testing::TestWithParam<LightCase> {};

// Follows one value the whole way: setup() chooses a path, the material must have that path's
// property, the first pass must read it, and setRatio(1) must leave the on colour in it.
TEST_P(CarLightShaders, SetupPicksThePathAndTheShaderReadsWhatIsWritten) {
    const auto& c = GetParam();
    auto shader = loadCarShader(c.file);
    ASSERT_TRUE(shader);
    Controller::CarLight light;
    light.mat = std::make_shared<Platform::Material>(shader);
    // Has to come before setup(). Two cases use the same CarLight.shader and differ in nothing but
    // this keyword, yet expect EmissionColor with it and Color without it.
    if (c.emission) light.mat->enableKeyword("EMISSION");
    light.colorOff = Platform::Color(0.1f, 0, 0, 1);
    light.colorOn = Platform::Color(3, 0.2f, 0.1f, 1);
    light.setup();
    EXPECT_EQ(light.lightType(), c.expected);
    EXPECT_TRUE(light.mat->hasProperty(c.written));
    EXPECT_TRUE(findUniform(shader->passes()[0].uniforms, c.written)) << "the fragment stage reads " << c.written;
    light.setRatio(1.0f);
    const glm::vec4 on = light.mat->getVector(PropertyId::of(c.written));
    // The on colour has red 3 and the off colour 0.1, so a result of 3 shows that full ratio gives
    // the pure on colour and that values above 1 are not clamped on the way into the material.
    EXPECT_FLOAT_EQ(on.x, 3.0f);
    if (c.emission) {
        EXPECT_GE(shader->keywordIndex("EMISSION"), 0) << "EMISSION selects a variant";
    }
}

INSTANTIATE_TEST_SUITE_P(Car, CarLightShaders,
                         ::testing::Values(LightCase{"Emission", "CarLight.shader", true, Controller::CarLightType::EmissionColor, "_EmissionColor"},
                                           LightCase{"MainColor", "CarLight.shader", false, Controller::CarLightType::Color, "_Color"},
                                           LightCase{"BaseColor", "CarLightBaseColor.shader", false, Controller::CarLightType::BaseColor, "_BaseColor"},
                                           LightCase{"Gradient", "CarLightGradient.shader", false, Controller::CarLightType::Gradient, "_EmissionColor"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarShaderValues, TyreWarningAndShadowShapeHaveNeutralDefaults) {
    auto rubber = loadCarShader("CarRubber.shader");
    auto shadow = loadCarShader("CarShadow.shader");
    ASSERT_TRUE(rubber && shadow);
    const auto* fx = rubber->findProperty(PropertyId::of("_FXColor"));
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->type, ShaderPropertyType::Color);
    EXPECT_EQ(std::get<glm::vec4>(fx->defaultValue), glm::vec4(0, 0, 0, 1)) << "the car's 'no warning' value";
    // setShadowParam(0) writes _Scale 1 and _Pow 1.5: the defaults show the resting shadow.
    const auto* scale = shadow->findProperty(PropertyId::of("_Scale"));
    const auto* pow = shadow->findProperty(PropertyId::of("_Pow"));
    ASSERT_TRUE(scale && pow);
    EXPECT_EQ(scale->type, ShaderPropertyType::Float);
    EXPECT_FLOAT_EQ(std::get<float>(scale->defaultValue), 1.0f);
    EXPECT_FLOAT_EQ(std::get<float>(pow->defaultValue), 1.5f);
}

// Checks the draw order mostly by comparison, not by number: paint in the geometry queue, then the
// shadow, then the glass. The shadow's queue may move freely between its two neighbours.
TEST(CarShaderValues, QueuesAndBlending) {
    auto glass = loadCarShader("CarGlass.shader");
    auto shadow = loadCarShader("CarShadow.shader");
    auto background = loadCarShader("CarBackground.shader");
    auto paint = loadCarShader("CarPaint.shader");
    ASSERT_TRUE(glass && shadow && background && paint);
    EXPECT_EQ(paint->renderQueue(), Platform::RenderQueue::Geometry);
    EXPECT_EQ(glass->renderQueue(), Platform::RenderQueue::Transparent);
    EXPECT_TRUE(glass->passes()[0].state.blend.enabled);
    // A blended surface that wrote depth would hide whatever is drawn after it but lies further
    // away, for instance the far window seen through the near one.
    EXPECT_FALSE(glass->passes()[0].state.depthWrite);
    // The shadow blends onto the ground after the opaque queues and before the glass.
    EXPECT_GT(shadow->renderQueue(), Platform::RenderQueue::GeometryLast);
    EXPECT_LT(shadow->renderQueue(), glass->renderQueue());
    EXPECT_TRUE(shadow->passes()[0].state.blend.enabled);
    EXPECT_EQ(background->renderQueue(), Platform::RenderQueue::Background);
    // With depth writes on, the full-screen background could make the depth test reject scene
    // geometry drawn after it.
    EXPECT_FALSE(background->passes()[0].state.depthWrite);
}

TEST(CarShaderValues, PlateReadsTheGlyphCellsAsGlobalArrays) {
    auto plate = loadCarShader("CarNumberPlate.shader");
    ASSERT_TRUE(plate);
    for (const char* name : {"textX", "textY"}) {
        const auto* u = findUniform(plate->passes()[0].uniforms, name);
        ASSERT_TRUE(u) << name;
        EXPECT_EQ(u->type, UniformType::Float);
        // Position p reads entry p + 1, so the eight positions 0 to 7 use entries 1 to 8, and the
        // array needs nine.
        EXPECT_EQ(u->arraySize, 9) << "entry 0 unused, then eight positions";
        EXPECT_FALSE(plate->findProperty(PropertyId::of(name))) << name << " must stay a global";
    }
    EXPECT_TRUE(findUniform(plate->passes()[0].samplers, "_GlyphTex"));
}

}  // namespace
}  // namespace CarShaderTest
