// The one field list serves copying and printing too; the registry makes types by name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestTypes.h"
#include "platform/serialize/FieldCopy.h"
#include "platform/serialize/FieldPrinter.h"

namespace {

using namespace Platform;
using TestTypes::Spinner;
using TestTypes::Tuning;

// Checks field copying, field printing and the type registry against the shared test types. Each
// test gets a fresh log capture, while the registrations are made once for the suite and live in
// static state that outlasts a test. A test that adds registrations therefore uses ones that are
// refused or already present, or removes the new one before it ends.
class FieldVisitorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestTypes::registerTestTypes(); }
    TestSupport::LogCapture log;
};

TEST_F(FieldVisitorTest, CopyFieldsCopiesEveryKindOfField) {
    Tuning from;
    from.gain = 0.25f;
    from.count = -3;
    // 1 << 40 does not fit in 32 bits: a copy that narrowed the value on the way would deliver 0
    // and fail the comparison.
    from.big = 1LL << 40;
    from.enabled = true;
    from.label = "label";
    from.mode = TestTypes::Mode::Spin;
    from.flags = TestTypes::Flags::B;
    from.tint = Color(0.1f, 0.2f, 0.3f, 0.4f);
    from.offset = {1.0f, 2.0f};
    from.rotation = glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
    from.weights = {1.0f, 2.0f, 3.0f};
    from.curves = {TestTypes::Curve{0.5f, 0.6f, {7.0f}}, TestTypes::Curve{}};
    from.switches = {true, false};
    from.next = std::make_shared<Tuning>();

    Tuning to;
    // The target starts with three curves and the source has two, so the size of 2 expected below
    // shows that the copy replaces the list instead of appending to it or overwriting only its
    // first elements.
    to.curves = {TestTypes::Curve{}, TestTypes::Curve{}, TestTypes::Curve{}};
    ASSERT_TRUE(copyFields(from, to));
    EXPECT_EQ(to.gain, from.gain);
    EXPECT_EQ(to.count, from.count);
    EXPECT_EQ(to.big, from.big);
    EXPECT_EQ(to.enabled, from.enabled);
    EXPECT_EQ(to.label, from.label);
    EXPECT_EQ(to.mode, from.mode);
    EXPECT_EQ(to.flags, from.flags);
    EXPECT_EQ(to.tint, from.tint);
    EXPECT_EQ(to.offset, from.offset);
    EXPECT_EQ(to.rotation, from.rotation);
    EXPECT_EQ(to.weights, from.weights);
    ASSERT_EQ(to.curves.size(), 2u);
    EXPECT_EQ(to.curves[0].keys, from.curves[0].keys);
    EXPECT_EQ(to.switches, from.switches);
    // This compares addresses: the copy shares the next object with the source and does not clone
    // it.
    EXPECT_EQ(to.next, from.next);
    EXPECT_EQ(to.name(), "");  // names are not fields
}

TEST_F(FieldVisitorTest, CopyFieldsBetweenDifferentTypesFailsLoudly) {
    Tuning from;
    Spinner to;
    EXPECT_FALSE(copyFields(from, to));
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(FieldVisitorTest, PrintShowsEveryFieldByName) {
    Tuning tuning;
    tuning.setName("Soft");
    tuning.gain = 0.5f;
    tuning.mode = TestTypes::Mode::Wobble;
    tuning.curves = {TestTypes::Curve{0.0f, 1.0f, {2.0f, 3.0f}}};
    const std::string id = std::to_string(tuning.instanceId());
    // The text pins the layout: two spaces per nesting level, the length of a list before its
    // elements, an enum as its name with the number after it, and a quaternion with w last. The
    // null next still shows which type it could hold.
    EXPECT_EQ(printObject(tuning), "Tuning 'Soft' #" + id +
                                       "\n"
                                       "  gain: 0.5\n"
                                       "  count: 0\n"
                                       "  big: 0\n"
                                       "  enabled: false\n"
                                       "  label: \"\"\n"
                                       "  mode: Wobble (2)\n"
                                       "  flags: 0\n"
                                       "  tint: rgba(1, 1, 1, 1)\n"
                                       "  offset: (0, 0)\n"
                                       "  rotation: quat(0, 0, 0, 1)\n"
                                       "  weights: [3]\n"
                                       "    [0]: 0\n"
                                       "    [1]: 0\n"
                                       "    [2]: 0\n"
                                       "  curves: [1]\n"
                                       "    [0]:\n"
                                       "      start: 0\n"
                                       "      end: 1\n"
                                       "      keys: [2]\n"
                                       "        [0]: 2\n"
                                       "        [1]: 3\n"
                                       "  switches: [0]\n"
                                       "  next: none (Tuning)\n");
}

TEST_F(FieldVisitorTest, PrintHierarchyMarksInactiveObjectsAndDisabledComponents) {
    SceneObject root("Car");
    SceneObject* door = root.createChild("Door");
    door->setActive(false);
    auto* spinner = door->addComponent<Spinner>();
    spinner->setEnabled(false);
    // The target is an ancestor of the spinner, so printing has to name it by type, name and id
    // only; descending into it would lead back into the hierarchy being printed.
    spinner->target.reset(&root);
    const std::string text = printHierarchy(root);
    // The leading spaces in the substrings check a minimum depth: two for the child, four for its
    // component, six for a field of that component.
    EXPECT_THAT(text, ::testing::StartsWith("SceneObject 'Car' #" + std::to_string(root.instanceId()) + " layer 0\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("  SceneObject 'Door' #" + std::to_string(door->instanceId()) + " (inactive) layer 0\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("    Spinner #" + std::to_string(spinner->instanceId()) + " (disabled)\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("      target: SceneObject 'Car' #" + std::to_string(root.instanceId()) + "\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("      localPosition: (0, 0, 0)\n"));
}

TEST_F(FieldVisitorTest, TheRegistryMakesTypesByNameAndRefusesClashes) {
    auto made = TypeRegistry::create("Tuning");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->typeName(), "Tuning");
    EXPECT_TRUE(TypeRegistry::createComponent("Spinner"));
    // Tuning is registered, but as an asset, so asking for a component of that name yields
    // nothing.
    EXPECT_FALSE(TypeRegistry::createComponent("Tuning"));
    EXPECT_FALSE(TypeRegistry::create("Nope"));
    EXPECT_EQ(TypeRegistry::find("Transform")->kind, TypeKind::Component);
    EXPECT_EQ(TypeRegistry::find("Tuning")->kind, TypeKind::Asset);

    // Registering again is harmless; a clash either way is refused.
    EXPECT_TRUE(TypeRegistry::add<Tuning>("Tuning"));
    EXPECT_TRUE(log.errors().empty());
    // Here the name already belongs to another type; the next line tries the reverse, a second
    // name for a type that has one. Together they leave the 2 errors expected below.
    EXPECT_FALSE(TypeRegistry::add<TestTypes::Marker>("Tuning"));
    EXPECT_FALSE(TypeRegistry::add<Tuning>("Tuning2"));
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_FALSE(TypeRegistry::find("Tuning2"));

    EXPECT_EQ(typeNameOf(typeid(Tuning)), "Tuning");
    EXPECT_EQ(typeNameOf(typeid(SceneObject)), "SceneObject");
}

TEST_F(FieldVisitorTest, ATypeWhoseNameDisagreesWithItsRegistrationIsReported) {
    ASSERT_TRUE(TypeRegistry::add<TestTypes::Marker>("Mark"));
    EXPECT_TRUE(TypeRegistry::create("Mark"));
    // A mismatch does not stop creation. It surfaces as a log entry of type Assert, so it is read
    // by type here and not through errors().
    EXPECT_THAT(log.of(LogType::Assert), ::testing::ElementsAre(::testing::HasSubstr("'Mark' makes an object whose typeName() is 'Marker'")));
    // The registry is static, so the extra name would otherwise still be there for tests that run
    // later in the same process.
    TypeRegistry::remove("Mark");
    EXPECT_FALSE(TypeRegistry::find("Mark"));
}

}  // namespace
