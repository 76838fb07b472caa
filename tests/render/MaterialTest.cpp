// Materials: values by id with declared defaults, keywords, copies, render queues; property blocks.

#include <gtest/gtest.h>

#include "platform/core/PropertyId.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Texture2D.h"
#include "tests/render/RenderTestSupport.h"

namespace Platform {
namespace {

// Checks how a material resolves a value: first what was set on it, then the default its shader
// declares, then zero. The fixture gives each test a fresh shader that declares _Color and _Gain,
// and an id for _Undeclared, which the shader does not know. Ids come from PropertyId::of, and
// materials and property blocks are both addressed by them. The tests then change one material and
// look at another, or at the shader, to see what is shared and what is not.
class MaterialTest : public ::testing::Test {
protected:
    std::shared_ptr<Shader> shader = TestSupport::testShader("Test/Material");
    const int color = PropertyId::of("_Color");
    const int gain = PropertyId::of("_Gain");
    const int undeclared = PropertyId::of("_Undeclared");
};

TEST_F(MaterialTest, HasPropertyAnswersFromTheDeclaration) {
    Material m(shader);
    EXPECT_TRUE(m.hasProperty(color));
    EXPECT_TRUE(m.hasProperty("_MainTex"));
    m.setFloat(undeclared, 3.0f);
    EXPECT_FALSE(m.hasProperty(undeclared)) << "setting a value does not declare it";
    // The lookup by name has to answer false for a name that was never turned into an id, as well
    // as for one the shader lacks.
    EXPECT_FALSE(m.hasProperty("_NeverInterned_xyz"));
    EXPECT_FALSE(Material(nullptr).hasProperty(color));
}

TEST_F(MaterialTest, UnsetValuesReadAsDeclaredDefaults) {
    Material m(shader);
    EXPECT_EQ(m.getFloat(gain), 1.0f);
    EXPECT_EQ(m.getColor(color), Color::white);
    EXPECT_EQ(m.getFloat(undeclared), 0.0f);
    m.setColor(color, Color(0.25f, 0.5f, 0.75f, 1.0f));
    m.setInt(gain, 4);
    EXPECT_EQ(m.getColor(color), Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(m.getFloat(gain), 4.0f) << "ints read as floats";
}

TEST_F(MaterialTest, CopyIsANewObjectWithIndependentValues) {
    Material original(shader, "Paint");
    original.setFloat(gain, 2.0f);
    original.enableKeyword("MIX");
    original.setRenderQueue(3000);
    Material copy(original);
    copy.setName("Paint (Instance)");
    EXPECT_NE(copy.instanceId(), original.instanceId());
    // Values, keywords and the queue all come along with the copy; the changes below then show
    // that neither side writes through to the other.
    EXPECT_EQ(copy.getFloat(gain), 2.0f);
    EXPECT_TRUE(copy.isKeywordEnabled("MIX"));
    EXPECT_EQ(copy.renderQueue(), 3000);
    copy.setFloat(gain, 5.0f);
    copy.disableKeyword("MIX");
    EXPECT_EQ(original.getFloat(gain), 2.0f);
    EXPECT_TRUE(original.isKeywordEnabled("MIX"));
}

TEST_F(MaterialTest, CopyPropertiesTakesValuesAndKeywordsButNotTheShader) {
    auto other = TestSupport::testShader("Test/Other");
    Material source(other);
    source.setFloat(gain, 7.0f);
    source.enableKeyword("FAST_MODE");
    Material target(shader);
    target.setFloat(undeclared, 1.0f);
    target.copyPropertiesFromMaterial(source);
    EXPECT_EQ(target.shader(), shader);
    EXPECT_EQ(target.getFloat(gain), 7.0f);
    // The value set on the target before the copy is gone, so findValue gives null instead of the
    // old 1.0.
    EXPECT_EQ(target.findValue(undeclared), nullptr) << "values are replaced, not merged";
    EXPECT_EQ(target.shaderKeywords(), (std::vector<std::string>{"FAST_MODE"}));
}

TEST_F(MaterialTest, KeywordsStaySortedAndSelectOnlyDeclaredVariants) {
    Material m(shader);
    m.enableKeyword("MIX");
    m.enableKeyword("FAST_MODE");
    m.enableKeyword("MIX");
    m.enableKeyword("NOT_DECLARED");
    EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"FAST_MODE", "MIX", "NOT_DECLARED"}));
    // The mask has bits for declared keywords alone, so NOT_DECLARED drops out here although the
    // material keeps it. The names come back in a different order from the material's alphabetical
    // list, so the two lists must not be compared directly.
    EXPECT_EQ(shader->variantKeywords(shader->variantMask(m.shaderKeywords())), (std::vector<std::string>{"MIX", "FAST_MODE"}));
    m.setKeyword("MIX", false);
    EXPECT_FALSE(m.isKeywordEnabled("MIX"));
}

TEST_F(MaterialTest, RenderQueueFallsBackToTheShader) {
    Material m(TestSupport::testShader("Test/Transparent", "Transparent"));
    EXPECT_EQ(m.renderQueue(), 3000);
    m.setRenderQueue(2450);
    EXPECT_EQ(m.renderQueue(), 2450);
    // -1 removes the material's own queue, and the shader's Transparent queue of 3000 shows
    // through again.
    m.setRenderQueue(-1);
    EXPECT_EQ(m.renderQueue(), 3000);
}

TEST_F(MaterialTest, TexturesAreHeldUntilReplaced) {
    Material m(shader);
    auto texture = std::make_shared<Texture2D>(2, 2);
    std::weak_ptr<Texture2D> weak = texture;
    m.setTexture("_MainTex", texture);
    // After this the material holds the one remaining strong reference, so the weak pointer tells
    // exactly when it lets go.
    texture.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(m.getTexture(PropertyId::of("_MainTex")), weak.lock());
    m.setTexture("_MainTex", nullptr);
    EXPECT_TRUE(weak.expired());
}

TEST(MaterialPropertyBlockTest, StoresTypedValuesAndClears) {
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    const int a = PropertyId::of("_A"), b = PropertyId::of("_B");
    block.setFloat(a, 1.5f);
    block.setVector(b, glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(block.getFloat(a), 1.5f);
    EXPECT_EQ(block.getVector(b), glm::vec4(1, 2, 3, 4));
    // Values keep the type they were stored with, and getMatrix yields an empty result on a
    // mismatch instead of converting.
    EXPECT_FALSE(block.getMatrix(b)) << "a vector does not read as a matrix";
    block.setFloat(a, 2.5f);
    EXPECT_EQ(block.getFloat(a), 2.5f);
    block.clear();
    EXPECT_FALSE(block.hasProperty(a));
}

}  // namespace
}  // namespace Platform
