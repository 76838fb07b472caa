// A broken content file fails as a whole, with messages that name the file, the JSON pointer inside it
// and what was expected against what was found.

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "FakeBundle.h"
#include "LogCapture.h"
#include "TestTypes.h"
#include "platform/core/Scene.h"
#include "platform/serialize/ContentLibrary.h"
#include "platform/serialize/ContentReader.h"

namespace {

using namespace Platform;
using TestTypes::Tuning;
using ::testing::HasSubstr;

// One row of the table, filled with braces in member order. The last member has a default, so a
// row that needs no second file ends after its expected message.
struct ErrorCase {
    // Becomes the last part of the test's name, so googletest needs it unique and made of letters,
    // digits or underscores.
    const char* name;
    // Loaded as "bad.json"; `asScene` loads it into a scene, else as an asset.
    std::string text;
    bool asScene;
    // The first error, exactly; "{folder}" stands for the content folder.
    std::string expected;
    // Other files of the content folder.
    std::vector<std::pair<std::string, std::string>> others = {};
};

// googletest finds this by argument-dependent lookup and prints the row's name when a test fails;
// without it the struct would be dumped as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

// Wraps the fields in a scene with one root, Car, that carries a Spinner and has a child Body
// without components. Errors in the fields therefore point below /roots/0/components/0/fields, and
// the path Car/Body names an object that exists but has no Spinner, which NoComponentOnPath relies
// on.
std::string spinnerScene(const std::string& spinnerFields) {
    return R"({"roots": [{"name": "Car", "components": [{"type": "Spinner", "fields": )" + spinnerFields +
           R"(}], "children": [{"name": "Body"}]}]})";
}

// Wraps the fields in a data file with a single Tuning of local id 1, so errors point below
// /objects/0/fields. The id matters to the rows: a reference to 7 dangles because 1 is the only id
// in the file.
std::string tuningFile(const std::string& fields) { return R"({"objects": [{"id": 1, "type": "Tuning", "fields": )" + fields + "}]}"; }

const std::string kPrefab = R"({"root": {"name": "Wheel"}})";

// Messages about referenced files are chained. In CycleOfFileReferences bad.json refers to a.json,
// that to sub/b.json, and that to ../bad.json, which is resolved against the folder sub and so
// leads back to the start. Each file on the way puts its own name and pointer in front, and the
// last part lists the whole ring.
std::vector<ErrorCase> errorCases() {
    // Some numbers behind the messages: 1e300 fits a double but not a float, so the field refuses
    // it, while 1e999 overflows even a double and fails as invalid JSON. The text of InvalidJson
    // has 13 characters, so its end is met at column 14. The long text has 14 characters of 3
    // bytes each in UTF-8; the message shows 13 of them, 39 of 42 bytes, so the cut falls between
    // two characters and splits none.
    return {
        {"WrongValueType", tuningFile(R"({"gain": "loud"})"), false,
         R"(bad.json: /objects/0/fields/gain: expected a number, found string "loud")"},
        {"UnknownType", R"({"objects": [{"type": "Tunning"}]})", false,
         "bad.json: /objects/0/type: unknown type 'Tunning' (not registered)"},
        {"MissingType", R"({"objects": [{"id": 1}]})", false, "bad.json: /objects/0/type: expected a type name, found none"},
        {"DanglingLocalId", tuningFile(R"({"next": {"id": 7}})"), false,
         "bad.json: /objects/0/fields/next/id: dangling reference: no object with local id 7 in this file"},
        {"DuplicateLocalId", R"({"objects": [{"id": 1, "type": "Tuning"}, {"id": 1, "type": "Tuning"}]})", false,
         "bad.json: /objects/1/id: local id 1 is already used at /objects/0"},
        {"WrongReferenceType", spinnerScene(R"({"partner": {"path": "Car"}})"), true,
         R"(bad.json: /roots/0/components/0/fields/partner: expected a reference to Spinner, found SceneObject 'Car' (name a component on it with "component"))"},
        {"PathNotFound", spinnerScene(R"({"target": {"path": "Car/Nope"}})"), true,
         "bad.json: /roots/0/components/0/fields/target/path: path 'Car/Nope' not found in this file"},
        {"NoComponentOnPath", spinnerScene(R"({"partner": {"path": "Car/Body", "component": "Spinner"}})"), true,
         "bad.json: /roots/0/components/0/fields/partner/component: no component 'Spinner' on 'Car/Body'"},
        {"CycleOfFileReferences", tuningFile(R"({"next": {"file": "a.json"}})"), false,
         "bad.json: /objects/0/fields/next/file: cannot load 'a.json': a.json: /objects/0/fields/next/file: cannot load "
         "'sub/b.json': sub/b.json: /objects/0/fields/next/file: cycle of file references: bad.json -> a.json -> sub/b.json -> bad.json",
         {{"a.json", tuningFile(R"({"next": {"file": "sub/b.json"}})")}, {"sub/b.json", tuningFile(R"({"next": {"file": "../bad.json"}})")}}},
        {"FileReferencesItself", tuningFile(R"({"next": {"file": "bad.json"}})"), false,
         "bad.json: /objects/0/fields/next/file: cycle of file references: bad.json -> bad.json"},
        {"MissingFile", tuningFile(R"({"next": {"file": "gone.json"}})"), false,
         "bad.json: /objects/0/fields/next/file: cannot load 'gone.json': gone.json: not found in the content folder {folder}"},
        {"PathLeavesTheFolder", tuningFile(R"({"next": {"file": "../../etc/passwd"}})"), false,
         "bad.json: /objects/0/fields/next/file: '../../etc/passwd' does not name a file inside the content folder"},
        {"AbsolutePath", tuningFile(R"({"next": {"file": "/etc/passwd"}})"), false,
         "bad.json: /objects/0/fields/next/file: '/etc/passwd' is absolute; file paths are relative to the referring file"},
        {"ReferencedFileOfWrongType", spinnerScene(R"({"tuning": {"file": "prefab.json"}})"), true,
         "bad.json: /roots/0/components/0/fields/tuning: expected a reference to Tuning, found Prefab 'Wheel'", {{"prefab.json", kPrefab}}},
        {"ReferencedSceneFile", tuningFile(R"({"next": {"file": "scene.json"}})"), false,
         "bad.json: /objects/0/fields/next/file: cannot load 'scene.json': scene.json: is a scene; only data and prefab files can be "
         "loaded as assets or referenced",
         {{"scene.json", R"({"roots": []})"}}},
        {"NoObjectWithIdInOtherFile", tuningFile(R"({"next": {"file": "a.json", "id": 9}})"), false,
         "bad.json: /objects/0/fields/next/file: no data object with local id 9 in 'a.json'", {{"a.json", tuningFile("{}")}}},
        {"UnknownBundleAsset", spinnerScene(R"({"tuning": {"asset": "Nope", "bundle": "common"}})"), true,
         "bad.json: /roots/0/components/0/fields/tuning/asset: asset 'Nope' not found in bundle 'common': no such asset"},
        {"ReferenceNotAnObject", tuningFile(R"({"next": 3})"), false,
         R"(bad.json: /objects/0/fields/next: expected a reference to Tuning (an object such as {"id": 1}) or null, found number 3)"},
        {"UnknownReferenceKey", tuningFile(R"({"next": {"ids": 1}})"), false,
         "bad.json: /objects/0/fields/next/ids: unknown reference key 'ids'"},
        {"IdAndPath", tuningFile(R"({"next": {"id": 1, "path": "A"}})"), false,
         R"(bad.json: /objects/0/fields/next: a reference takes either "id" or "path", not both)"},
        {"FixedArraySize", tuningFile(R"({"weights": [1, 2]})"), false,
         "bad.json: /objects/0/fields/weights: expected an array of 3 elements, found array of 2 elements"},
        {"IntegerOutOfRange", tuningFile(R"({"count": 3000000000})"), false,
         "bad.json: /objects/0/fields/count: expected an integer (int32) in -2147483648..2147483647, found number 3000000000"},
        {"FractionForInteger", tuningFile(R"({"count": 1.5})"), false,
         "bad.json: /objects/0/fields/count: expected an integer (int32), found number 1.5"},
        {"UnknownEnumMember", tuningFile(R"({"mode": "Fast"})"), false,
         R"(bad.json: /objects/0/fields/mode: expected one of Idle, Spin, Wobble (Mode) or an integer, found string "Fast")"},
        {"EnumWithoutNamesAsText", tuningFile(R"({"flags": "A"})"), false,
         R"(bad.json: /objects/0/fields/flags: expected an integer value of Flags, found string "A")"},
        {"VectorLength", spinnerScene(R"({"axis": [1, 2]})"), true,
         "bad.json: /roots/0/components/0/fields/axis: expected an array of 3 numbers, found array of 2 elements"},
        {"ListElement", tuningFile(R"({"curves": [{"keys": [1, "x"]}]})"), false,
         R"(bad.json: /objects/0/fields/curves/0/keys/1: expected a number, found string "x")"},
        {"NestedRecordNotAnObject", tuningFile(R"({"curves": [3]})"), false,
         "bad.json: /objects/0/fields/curves/0: expected an object, found number 3"},
        {"FloatOutOfRange", tuningFile(R"({"gain": 1e300})"), false,
         "bad.json: /objects/0/fields/gain: expected a number in the range of float, found number 1e+300"},
        {"ComponentTypeAsDataObject", R"({"objects": [{"type": "Spinner"}]})", false,
         R"(bad.json: /objects/0/type: expected a data type, found component type 'Spinner'; components belong in a scene object's "components")"},
        {"DataTypeAsComponent", R"({"roots": [{"name": "A", "components": [{"type": "Tuning"}]}]})", true,
         R"(bad.json: /roots/0/components/0/type: expected a component type, found data type 'Tuning'; data objects belong in "objects")"},
        {"TransformAsComponent", R"({"roots": [{"name": "A", "components": [{"type": "Transform"}]}]})", true,
         R"(bad.json: /roots/0/components/0/type: every scene object has its Transform already; set it with "transform")"},
        {"LayerOutOfRange", R"({"roots": [{"name": "A", "layer": 40}]})", true,
         "bad.json: /roots/0/layer: expected a layer, an integer in 0..31, found number 40"},
        {"ChildNotAnObject", R"({"roots": [{"name": "A", "children": ["B"]}]})", true,
         R"(bad.json: /roots/0/children/0: expected a scene object (an object), found string "B")"},
        {"RootAndRoots", R"({"root": {}, "roots": []})", true, R"(bad.json: a file holds either "root" (a prefab) or "roots" (a scene), not both)"},
        {"TopLevelNotAnObject", "[1]", false, "bad.json: expected an object at the top of the file, found array of 1 element"},
        {"InvalidJson", R"({"objects": [)", false,
         "bad.json: invalid JSON: parse error at line 1, column 14: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal"},
        // Hostile values: each failed with an exception that escaped the reader, or overflowed the stack.
        {"NumberBeyondADouble", tuningFile(R"({"gain": 1e999})"), false, "bad.json: invalid JSON: number overflow parsing '1e999'"},
        {"LongTextCutOnACharacter", tuningFile(R"({"gain": "一二三四五六七八九十一二三四"})"), false,
         R"(bad.json: /objects/0/fields/gain: expected a number, found string "一二三四五六七八九十一二三"...)"},
        {"NestedTooDeep", tuningFile(R"({"gain": )" + std::string(5000, '[') + std::string(5000, ']') + "}"), false,
         "bad.json: invalid JSON: nested deeper than 1024 levels"},
        {"DataFileAsScene", tuningFile("{}"), true, R"(bad.json: is not a scene: it has no "roots")"},
        {"SceneFileAsAsset", R"({"roots": []})", false, "bad.json: is a scene; only data and prefab files can be loaded as assets or referenced"},
        {"EmptyDataFile", "{}", false, "bad.json: holds no objects, so it has no main asset"},
    };
}

// Puts the real folder into an expected message, as its path is known only at run time. Only the
// first placeholder is replaced, 8 being the length of {folder}; a text without one comes back
// unchanged.
std::string replaceFolder(std::string text, const std::string& folder) {
    if (auto at = text.find("{folder}"); at != std::string::npos) text.replace(at, 8, folder);
    return text;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class ContentErrorsTest : public ::testing::TestWithParam<ErrorCase> {
protected:
    // Runs once before the suite's tests, since files give their types by name and an unregistered
    // name is refused. ContentDiagnosticsTest calls it too, so it has to bear a second call in the
    // same process.
    static void SetUpTestSuite() { TestTypes::registerTestTypes(); }

    TestSupport::LogCapture log;
    TestSupport::ContentFolder folder;
    // Holds no assets, so UnknownBundleAsset gets the end of its message, "no such asset", from
    // findAsset.
    TestSupport::FakeBundle bundle;
};

TEST_P(ContentErrorsTest, FailsAsAWholeWithAPreciseMessage) {
    const ErrorCase& c = GetParam();
    for (const auto& [file, text] : c.others) folder.write(file, text);
    folder.write("bad.json", c.text);
    // The library gets the bundle by pointer; the bundle is a member of the fixture and so
    // outlives it.
    ContentLibrary library(folder.path(), &bundle);
    const std::string expected = replaceFolder(c.expected, folder.path().string());

    if (c.asScene) {
        Scene scene;
        std::string error;
        EXPECT_FALSE(library.loadScene("bad.json", scene, &error));
        EXPECT_EQ(firstLine(error), expected);
        // Nothing of the file reaches the scene.
        EXPECT_TRUE(scene.roots().empty());
        // Assets are checked too, because another file may be loaded before the fault is met: in
        // ReferencedFileOfWrongType the message already names the prefab 'Wheel' from prefab.json.
        EXPECT_TRUE(scene.assets().empty());
    } else {
        const LoadResult result = library.load("bad.json");
        EXPECT_FALSE(result.object);
        EXPECT_EQ(firstLine(result.error), expected);
    }
    // The same message has to be in the log as an entry of its own, without other lines that may
    // follow it in the returned error.
    EXPECT_THAT(log.errors(), ::testing::Contains(expected));
}

// Makes one test per row and names it after the row, such as
// Cases/ContentErrorsTest.FailsAsAWholeWithAPreciseMessage/WrongValueType; without the lambda the
// tests would only be numbered.
INSTANTIATE_TEST_SUITE_P(Cases, ContentErrorsTest, ::testing::ValuesIn(errorCases()),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

class ContentDiagnosticsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestTypes::registerTestTypes(); }

    TestSupport::LogCapture log;
    TestSupport::ContentFolder folder;
};

// The order is part of the check: the unknown type of the second object comes before the field
// errors of the first, so types are looked up in a pass ahead of the fields. The bad type does not
// end the reading either, as one load reports all three errors.
TEST_F(ContentDiagnosticsTest, EveryErrorOfAFileIsReported) {
    folder.write("bad.json", R"({"objects": [{"type": "Tuning", "fields": {"gain": true, "label": 5}}, {"type": "Nope"}]})");
    ContentLibrary library(folder.path());
    const LoadResult result = library.load("bad.json");
    EXPECT_EQ(result.error,
              "bad.json: /objects/1/type: unknown type 'Nope' (not registered)\n"
              "bad.json: /objects/0/fields/gain: expected a number, found boolean true\n"
              "bad.json: /objects/0/fields/label: expected a string, found number 5");
}

// Unknown names stand at three levels: a key of the object (colour), a field of Tuning (gian) and
// a field of a nested record (strat). Each is skipped with a warning, while gain beside them still
// gets its 3.
TEST_F(ContentDiagnosticsTest, UnknownFieldsAndKeysAreWarningsAndTheFileStillLoads) {
    folder.write("tuning.json", R"({"objects": [{"type": "Tuning", "colour": 1, "fields": {"gian": 2, "gain": 3, "curves": [{"strat": 1}]}}]})");
    ContentLibrary library(folder.path());
    auto tuning = library.loadAs<Tuning>("tuning.json");
    ASSERT_TRUE(tuning);
    EXPECT_EQ(tuning->gain, 3.0f);
    ASSERT_EQ(tuning->curves.size(), 1u);
    // The matcher takes the warnings in any order but allows no extra one.
    EXPECT_THAT(log.warnings(), ::testing::UnorderedElementsAre("tuning.json: /objects/0/colour: unknown key 'colour' in a data object; ignored",
                                                                "tuning.json: /objects/0/fields/gian: unknown field 'gian' on Tuning; ignored",
                                                                "tuning.json: /objects/0/fields/curves/0/strat: unknown field 'strat'; ignored"));
    EXPECT_TRUE(log.errors().empty());
}

// Both loads go through one library; if it remembered the failure, the second would fail again in
// spite of the new text on disk.
TEST_F(ContentDiagnosticsTest, AFailedFileIsNotCachedSoAFixedOneLoads) {
    folder.write("tuning.json", tuningFile(R"({"gain": "x"})"));
    ContentLibrary library(folder.path());
    EXPECT_FALSE(library.load("tuning.json"));
    folder.write("tuning.json", tuningFile(R"({"gain": 4})"));
    auto tuning = library.loadAs<Tuning>("tuning.json");
    ASSERT_TRUE(tuning);
    EXPECT_EQ(tuning->gain, 4.0f);
}

// The file is built from the inside out, each turn wrapping the text so far in a parent. With the
// limit of 256 that the message names, the loop runs 257 times, which gives 258 levels with the
// leaf.
TEST_F(ContentDiagnosticsTest, ADeepHierarchyIsRefusedNotRecursedInto) {
    std::string text = R"({"name": "leaf"})";
    std::string pointer = "/roots/0";
    for (int depth = 1; depth <= kMaxHierarchyDepth + 1; ++depth) {
        text = R"({"name": "n", "children": [)" + text + "]}";
        // The pointer gets one step fewer than the text gets parents. With 256 steps below the
        // root it names the object on level 257, the first one past the limit, and not the leaf
        // below it.
        if (depth <= kMaxHierarchyDepth) pointer += "/children/0";
    }
    folder.write("deep.json", R"({"roots": [)" + text + "]}");
    ContentLibrary library(folder.path());
    Scene scene;
    std::string error;
    EXPECT_FALSE(library.loadScene("deep.json", scene, &error));
    EXPECT_EQ(error, "deep.json: " + pointer + ": the hierarchy is deeper than 256 levels");
}

// The file lists a quaternion as x, y, z, w, while the glm::quat constructor takes w first. So [0,
// 2, 0, 0] is a y of 2, which is scaled to length 1 and expected as quat(0, 0, 1, 0). A quaternion
// of length zero cannot be scaled to length 1, hence the identity, quat(1, 0, 0, 0).
TEST_F(ContentDiagnosticsTest, ATransformRotationIsNormalisedAndAZeroOneBecomesTheIdentity) {
    folder.write("scene.json", R"({"roots": [{"name": "Zero", "transform": {"localRotation": [0, 0, 0, 0]}},
                                             {"name": "Long", "transform": {"localRotation": [0, 2, 0, 0]}}]})");
    ContentLibrary library(folder.path());
    Scene scene;
    ASSERT_TRUE(library.loadScene("scene.json", scene));
    EXPECT_EQ(scene.find("Zero")->transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(scene.find("Long")->transform().localRotation(), glm::quat(0, 0, 1, 0));
}

// The fault lies in the type asked for and not at a place inside the file, so the message carries
// no JSON pointer. It gives both the type and the name of the main asset found.
TEST_F(ContentDiagnosticsTest, TheTypedLoadNamesTheTypeFound) {
    folder.write("prefab.json", kPrefab);
    ContentLibrary library(folder.path());
    std::string error;
    EXPECT_FALSE(library.loadAs<Tuning>("prefab.json", &error));
    EXPECT_EQ(error, "prefab.json: expected the main asset to be Tuning, found Prefab 'Wheel'");
}

}  // namespace
