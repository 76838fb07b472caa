// Bundle format: manifest order, assets by type, references inside and across bundles, unloading with and
// without assets, and the refusal of bad archives, manifests and entries with a message.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BundleTestSupport.h"
#include "platform/assets/AssetBundleSet.h"
#include "platform/assets/MeshFile.h"
#include "platform/core/Log.h"
#include "platform/gfx/Image.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Texture2D.h"
#include "platform/serialize/Prefab.h"

using namespace Platform;
using namespace BundleTest;

namespace {

// Builds bundles in memory, opens them through an AssetBundleSet and checks what loads, what is
// shared and how bad input is refused. Refusal comes in two stages with a table each: a fault in
// the archive or manifest makes openMemory return null, while a fault in an entry's content lets
// the bundle open and shows up at loadAsset. Failures arrive as a null result plus a text in the
// caller's string, and the tests match fragments of that text. Small helpers damage one spot of
// otherwise valid data, so that a single check is responsible for the refusal.
class BundleFormat : public ::testing::Test {
protected:
    // Type names in a manifest are looked up while the bundle opens, so the test types must be
    // registered before the first openMemory call.
    void SetUp() override {
        Log::setConsoleOutput(false);
        registerTypes();
    }
    // Console output is a process-wide switch, so it is turned back on for tests of other suites.
    void TearDown() override { Log::setConsoleOutput(true); }

    // Returns the bytes of a PNG made on the spot. The image goes through a temporary file because
    // savePng writes to a path.
    static std::vector<std::byte> png(int width, int height) {
        auto image = Gfx::Image::make(width, height, Gfx::Format::RGBA8);
        // Red is 0 in even columns and 1 in odd ones, which lets a test tell from one pixel which
        // column it was read from.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.setPixel(x, y, {x % 2 ? 1.0f : 0.0f, 0.5f, 0.0f, 1.0f});
        const auto path = std::filesystem::temp_directory_path() / ("bundle-test-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
        std::string error;
        EXPECT_TRUE(image.savePng(path, error)) << error;
        std::ifstream in(path, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(path);
        return toBytes(data);
    }

    // The order and number of assets matter to several tests: "Unrelated" is at index 3, "First"
    // precedes the derived "Fine", and five assets plus the manifest make the 6 entries named in a
    // limit message.
    static BundleWriter sample() {
        BundleWriter w("sample");
        w.addAsset("Body", "Mesh", "meshes/body.mesh", encodeMesh(quad()));
        w.addAsset("First", "Gauge", "first.json", gaugeJson(1));
        w.addAsset("Fine", "FineGauge", "fine.json", R"({"objects": [{"type": "FineGauge", "fields": {"value": 2}}]})");
        w.addAsset("Unrelated", "Other", "other.json", R"({"objects": [{"type": "Other"}]})");
        // The references name no bundle, so they resolve inside this one; loading Car therefore
        // also loads Body and First.
        w.addAsset("Car", "Prefab", "car.json",
                   R"({"root": {"name": "Car", "components": [{"type": "MeshHolder", "fields": {"mesh": {"asset": "Body"}, "gauge": {"asset": "First"}}}]}})");
        return w;
    }

    // Besides opening bundles, the set resolves references between them and counts assets kept
    // past an unload. Tests never delete the bundle pointers it returns.
    AssetBundleSet set;
    std::string error;
};

TEST_F(BundleFormat, AssetsComeInManifestOrderAndByType) {
    AssetBundle* bundle = set.openMemory(build(sample()), "sample.ab", error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->bundleName(), "sample");
    ASSERT_EQ(bundle->manifest().size(), 5u);
    EXPECT_EQ(bundle->manifest()[3].name, "Unrelated");

    // Without a name, the first manifest asset that fits the type is taken. Body is passed over as
    // a Mesh, so this yields First with value 1.
    auto first = bundle->loadAsset<Gauge>(error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->value, 1);
    auto all = bundle->loadAllAssets<Gauge>(error);
    ASSERT_EQ(all.size(), 2u) << error;
    // Compares pointers, not values: a second load must hand back the object already read instead
    // of decoding the entry again.
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(all[1]->value, 2) << "a derived type counts as its base";
    // Asking for the derived type skips First, a plain Gauge, and reaches Fine, the same object
    // the search by base type returned.
    auto fine = bundle->loadAsset<FineGauge>(error);
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine, all[1]);
    EXPECT_FALSE(bundle->loadAsset<Cubemap>(error));
    EXPECT_NE(error.find("no asset of type"), std::string::npos) << error;
    EXPECT_FALSE(bundle->loadAsset("Missing", error));
    EXPECT_NE(error.find("no asset 'Missing'"), std::string::npos) << error;
}

TEST_F(BundleFormat, MeshRoundTripsAndPrefabResolvesBundleReferences) {
    AssetBundle* bundle = set.openMemory(build(sample()), "sample.ab", error);
    ASSERT_TRUE(bundle) << error;
    auto prefab = bundle->loadAsset<Prefab>(error);
    ASSERT_TRUE(prefab) << error;
    auto* holder = prefab->root().getComponent<MeshHolder>();
    ASSERT_TRUE(holder);
    // Body was already read while the prefab resolved its reference, so this load by name has to
    // find that same object.
    auto body = std::dynamic_pointer_cast<Mesh>(bundle->loadAsset("Body", error));
    ASSERT_TRUE(body) << error;
    EXPECT_EQ(holder->mesh, body) << "the reference and the bundle share one object";
    EXPECT_EQ(holder->gauge, bundle->loadAsset<Gauge>(error));
    // A fresh quad() serves as the reference, since the bundle holds only its encoded form. All
    // four arrays must survive encoding and decoding unchanged.
    const Mesh original = quad();
    EXPECT_EQ(body->vertices(), original.vertices());
    EXPECT_EQ(body->uv(), original.uv());
    EXPECT_EQ(body->indices(), original.indices());
    EXPECT_EQ(body->subMeshes(), original.subMeshes());
    std::string bundleName, assetName;
    // The lookup in reverse, from a loaded object back to the name it has in the manifest.
    ASSERT_TRUE(bundle->assetName(*body, bundleName, assetName));
    EXPECT_EQ(bundleName, "");
    EXPECT_EQ(assetName, "Body");
}

TEST_F(BundleFormat, TexturesAndCubeStrips) {
    BundleWriter w("tex");
    w.addAsset("Albedo", "Texture2D", "albedo.png", png(4, 2));
    // The last argument marks the texture as linear. The same pixels then load as RGBA8 instead of
    // the SRGB8A8 that Albedo gets.
    w.addAsset("Mask", "Texture2D", "mask.png", png(4, 2), true);
    // Twelve by two pixels is a strip of six faces of 2x2. At the same height, the 4x2 image of
    // NotCube holds only two squares, so it is refused when loaded, not when opened.
    w.addAsset("Sky", "Cubemap", "sky.png", png(12, 2));
    w.addAsset("NotCube", "Cubemap", "bad.png", png(4, 2));
    AssetBundle* bundle = set.openMemory(build(w), "tex.ab", error);
    ASSERT_TRUE(bundle) << error;
    auto albedo = std::dynamic_pointer_cast<Texture2D>(bundle->loadAsset("Albedo", error));
    ASSERT_TRUE(albedo) << error;
    EXPECT_EQ(albedo->width(), 4);
    EXPECT_EQ(albedo->format(), TextureFormat::SRGB8A8);
    auto mask = std::dynamic_pointer_cast<Texture2D>(bundle->loadAsset("Mask", error));
    ASSERT_TRUE(mask) << error;
    EXPECT_EQ(mask->format(), TextureFormat::RGBA8);
    auto sky = std::dynamic_pointer_cast<Cubemap>(bundle->loadAsset("Sky", error));
    ASSERT_TRUE(sky) << error;
    EXPECT_EQ(sky->width(), 2);
    // Pixel 1 of that face is column 2 + 1 = 3, an odd one with red 1. A mirrored face would read
    // column 2, where red is 0.
    EXPECT_GT(sky->getPixel(CubemapFace::NegativeX, 1, 0).r, 0.5f) << "face 1 starts at x = 2, an even column";
    EXPECT_FALSE(bundle->loadAsset("NotCube", error));
    EXPECT_NE(error.find("six square faces"), std::string::npos) << error;
}

TEST_F(BundleFormat, ReferencesAcrossOpenBundles) {
    BundleWriter common("common");
    common.addAsset("Shared", "Gauge", "shared.json", gaugeJson(7));
    BundleWriter car("car");
    // A reference names the other bundle by its manifest name "common", not by the label
    // "common.ab" given at opening.
    car.addAsset("Mine", "Gauge", "mine.json",
                 R"({"objects": [{"type": "Gauge", "fields": {"next": {"asset": "Shared", "bundle": "common"}}}]})");
    car.addAsset("Dangling", "Gauge", "dangling.json",
                 R"({"objects": [{"type": "Gauge", "fields": {"next": {"asset": "Shared", "bundle": "nowhere"}}}]})");
    AssetBundle* c = set.openMemory(build(common), "common.ab", error);
    // Opening does not follow references, so this bundle opens although Dangling points to a
    // bundle that does not exist; only loading Dangling fails.
    AssetBundle* b = set.openMemory(build(car), "car.ab", error);
    ASSERT_TRUE(c && b) << error;
    auto mine = std::dynamic_pointer_cast<Gauge>(b->loadAsset("Mine", error));
    ASSERT_TRUE(mine) << error;
    EXPECT_EQ(mine->next, c->loadAsset("Shared", error));
    EXPECT_FALSE(b->loadAsset("Dangling", error));
    EXPECT_NE(error.find("no open bundle 'nowhere'"), std::string::npos) << error;
    // The label differs but the manifest name is the same. Names must be unique within a set, or a
    // reference by bundle name would be ambiguous.
    EXPECT_FALSE(set.openMemory(build(common), "again.ab", error));
    EXPECT_NE(error.find("another bundle named 'common' is already open"), std::string::npos) << error;
}

TEST_F(BundleFormat, UnloadWithAndWithoutAssetsAndFreeUnused) {
    AssetBundle* bundle = set.openMemory(build(sample()), "sample.ab", error);
    ASSERT_TRUE(bundle) << error;
    Ref<AssetBundle> ref(bundle);
    auto kept = bundle->loadAsset<Gauge>(error);
    ASSERT_TRUE(bundle->loadAsset("Body", error));
    // A weak pointer watches the object without holding it. A shared one would count as a use and
    // keep unloadUnusedAssets from freeing the mesh.
    std::weak_ptr<Object> body = bundle->loadAsset("Body", error);
    bundle->unload(false);
    EXPECT_FALSE(ref) << "a Ref to an unloaded bundle reads empty";
    EXPECT_FALSE(set.find("sample"));
    // Two assets were loaded, the gauge and the mesh, and both pass to the set. The first cleanup
    // frees only the mesh because kept still holds the gauge; after kept.reset() the second frees
    // the gauge.
    EXPECT_EQ(set.retainedAssetCount(), 2u);
    EXPECT_FALSE(body.expired()) << "without its assets, the bundle's assets stay until freed";
    EXPECT_EQ(set.unloadUnusedAssets(), 1u);
    EXPECT_TRUE(body.expired());
    EXPECT_EQ(set.retainedAssetCount(), 1u) << "the held one stays";
    kept.reset();
    EXPECT_EQ(set.unloadUnusedAssets(), 1u);

    bundle = set.openMemory(build(sample()), "sample.ab", error);
    ASSERT_TRUE(bundle) << error;
    // Loading Car also reads the mesh and gauge it refers to, so this checks that a prefab and its
    // references go together when nothing outside holds them.
    std::weak_ptr<Object> prefab = bundle->loadAsset("Car", error);
    std::weak_ptr<Object> mesh = bundle->loadAsset("Body", error);
    BundleWriter other("other");
    other.addAsset("G", "Gauge", "g.json", gaugeJson(3));
    ASSERT_TRUE(set.openMemory(build(other), "other.ab", error)) << error;
    // Closes both bundles together with their assets, so nothing passes to the set and the
    // retained count stays 0, unlike after unload(false).
    set.unloadAll(true);
    EXPECT_TRUE(set.bundles().empty());
    EXPECT_TRUE(prefab.expired());
    EXPECT_TRUE(mesh.expired());
    EXPECT_EQ(set.retainedAssetCount(), 0u);
}

// One bundle that must not open. bytes is a function, so the data is built inside the loop under
// the case's trace; an empty limits function leaves the default limits, and message is a fragment
// the error must contain.
struct OpenCase {
    const char* name;
    std::function<std::vector<std::byte>()> bytes;
    std::function<void(BundleLimits&)> limits;
    const char* message;
};

// Puts the manifest text in as it stands, so it may be malformed. The valid a.json beside it gives
// manifests an entry to point to, which leaves the manifest as the only thing wrong.
std::vector<std::byte> withManifest(const std::string& manifest) {
    BundleWriter w("x");
    w.addEntry("manifest.json", toBytes(manifest));
    w.addEntry("a.json", toBytes(gaugeJson(1)));
    return build(w);
}

TEST_F(BundleFormat, BadArchivesAndManifestsAreRefused) {
    // Longer than a name may be; the expected message quotes its length, 300.
    const std::string longName(300, 'n');
    const OpenCase cases[] = {
        {"empty", [] { return std::vector<std::byte>{}; }, nullptr, "empty"},
        {"not a zip", [] { return toBytes("hello, not a zip"); }, nullptr, "not a readable zip archive"},
        {"truncated zip", [] { auto b = build(sample()); b.resize(b.size() / 2); return b; }, nullptr, "not a readable zip archive"},
        {"empty manifest", [] { return withManifest(""); }, nullptr, "invalid JSON"},
        {"no manifest", [] {
             auto b = build(sample());
             // A zip archive holds each entry name twice, in the local header and in the central
             // directory, so every occurrence is replaced. Both names are 13 characters long,
             // which keeps all offsets and sizes in the archive valid.
             const std::string from = "manifest.json", to = "manifest.jsox";
             // The bound keeps memcmp inside the buffer: the last start tested leaves exactly
             // from.size() bytes.
             for (std::size_t i = 0; i + from.size() <= b.size(); ++i)
                 if (std::memcmp(b.data() + i, from.data(), from.size()) == 0) std::memcpy(b.data() + i, to.data(), to.size());
             return b; }, nullptr, "no manifest.json"},
        {"manifest not JSON", [] { return withManifest("{nope"); }, nullptr, "invalid JSON"},
        {"manifest not an object", [] { return withManifest("[]"); }, nullptr, "expected an object"},
        {"wrong format", [] { return withManifest(R"({"format": 2, "name": "x", "assets": []})"); }, nullptr, "/format: expected 1"},
        {"no name", [] { return withManifest(R"({"format": 1, "assets": []})"); }, nullptr, "/name: expected a text"},
        {"assets not array", [] { return withManifest(R"({"format": 1, "name": "x", "assets": {}})"); }, nullptr, "/assets: expected an array"},
        {"asset not object", [] { return withManifest(R"({"format": 1, "name": "x", "assets": [3]})"); }, nullptr, "/assets/0: expected an object"},
        {"missing entry", [] { return withManifest(R"({"format": 1, "name": "x", "assets": [{"name": "A", "type": "Gauge", "entry": "b.json"}]})"); },
         nullptr, "no entry 'b.json'"},
        {"manifest as entry", [] { return withManifest(R"({"format": 1, "name": "x", "assets": [{"name": "A", "type": "Gauge", "entry": "manifest.json"}]})"); },
         nullptr, "no entry 'manifest.json'"},
        {"unknown type", [] { return withManifest(R"({"format": 1, "name": "x", "assets": [{"name": "A", "type": "Nope", "entry": "a.json"}]})"); },
         nullptr, "'Nope' is no asset type"},
        {"component type", [] { return withManifest(R"({"format": 1, "name": "x", "assets": [{"name": "A", "type": "MeshHolder", "entry": "a.json"}]})"); },
         nullptr, "'MeshHolder' is no asset type"},
        {"duplicate asset", [] { return withManifest(R"({"format": 1, "name": "x", "assets": [{"name": "A", "type": "Gauge", "entry": "a.json"}, {"name": "A", "type": "Gauge", "entry": "a.json"}]})"); },
         nullptr, "duplicate asset 'A'"},
        {"empty name", [] { return withManifest(R"({"format": 1, "name": "", "assets": []})"); }, nullptr, "/name: length 0"},
        {"long name", [longName] { return withManifest(R"({"format": 1, "name": ")" + longName + R"(", "assets": []})"); }, nullptr, "/name: length 300"},
        {"linear not boolean", [] { return withManifest(R"({"format": 1, "name": "x", "assets": [{"name": "A", "type": "Gauge", "entry": "a.json", "linear": 1}]})"); },
         nullptr, "/linear: expected true or false"},
        {"too many assets", [] { return build(sample()); }, [](BundleLimits& l) { l.maxAssets = 2; }, "5 assets exceed the limit of 2"},
        {"too many entries", [] { return build(sample()); }, [](BundleLimits& l) { l.maxEntries = 3; }, "6 entries exceed the limit of 3"},
        {"entry too big", [] { return build(sample()); }, [](BundleLimits& l) { l.maxEntryBytes = 64; }, "above the limit of 64"},
        {"total too big", [] { return build(sample()); }, [](BundleLimits& l) { l.maxTotalBytes = 600; }, "bytes in all"},
        {"archive too big", [] { return build(sample()); }, [](BundleLimits& l) { l.maxArchiveBytes = 100; }, "exceeds the limit of 100"},
        {"manifest too big", [] { return build(sample()); }, [](BundleLimits& l) { l.maxManifestBytes = 50; }, "manifest.json of"},
        // A few kilobytes that inflate to megabytes of spaces: refused from the sizes alone, before inflating.
        {"inflate ratio", [] {
             BundleWriter w("x");
             // 4 << 20 is 4,194,304 spaces. The default build deflates entries, and such a run
             // shrinks far beyond 256 to 1; a stored entry would have a ratio of 1 and pass this
             // check.
             w.addAsset("A", "Gauge", "a.json", gaugeJson(1) + std::string(4 << 20, ' '));
             return build(w); },
         nullptr, "more than 256 times"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BundleLimits limits;
        // Each limit case lowers a single field, such as maxAssets to 2 against the sample's 5, so
        // only that limit can cause the refusal.
        if (c.limits) c.limits(limits);
        // Limits are given when a set is constructed, so each case needs its own set instead of
        // the fixture's.
        AssetBundleSet local(limits);
        std::string why;
        EXPECT_FALSE(local.openMemory(c.bytes(), "bad.ab", why));
        EXPECT_NE(why.find(c.message), std::string::npos) << why;
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        EXPECT_EQ(why.rfind("bad.ab", 0), 0u) << "messages start with the bundle's label: " << why;
        // A refused bundle must not stay registered, or its name would block a later bundle of the
        // same name.
        EXPECT_TRUE(local.bundles().empty());
    }
}

// One bundle that opens but whose named asset cannot be read. There is no limits field because the
// loop applies the same limits to every case.
struct AssetCase {
    const char* name;
    std::function<std::vector<std::byte>()> bytes;
    const char* asset;
    const char* message;
};

// The edit happens after encoding but before packing, so the archive's sizes and checksums match
// the damaged bytes and only the mesh reader can object.
std::vector<std::byte> meshBytes(const std::function<void(std::vector<std::byte>&)>& edit) {
    auto data = encodeMesh(quad());
    edit(data);
    BundleWriter w("m");
    w.addAsset("M", "Mesh", "m.mesh", data);
    return build(w);
}

// Overwrites four bytes in host byte order without a range check, so at + 4 must not exceed the
// data size. The offsets follow from the layout: 24 header bytes + 80 of vertex data = 104 for the
// indices, and 6 indices of 4 bytes put the submesh at 128.
void setU32(std::vector<std::byte>& data, std::size_t at, std::uint32_t value) { std::memcpy(data.data() + at, &value, 4); }

TEST_F(BundleFormat, BadEntriesFailTheirReadWithAMessage) {
    // Header: magic 8, vertexCount @8, attributes @12, indexCount @16, subMeshCount @20; then 4 positions,
    // 4 uvs (80 bytes), 6 indices @104, the submesh @128.
    const AssetCase cases[] = {
        {"mesh magic", [] { return meshBytes([](auto& d) { d[0] = std::byte{'X'}; }); }, "M", "bad header"},
        {"mesh truncated", [] { return meshBytes([](auto& d) { d.resize(d.size() - 4); }); }, "M", "its header needs"},
        {"mesh vertices over limit", [] { return meshBytes([](auto& d) { setU32(d, 8, 0xffffffffu); }); }, "M", "vertices exceed the limit"},
        {"mesh indices over limit", [] { return meshBytes([](auto& d) { setU32(d, 16, 0xffffffffu); }); }, "M", "indices exceed the limit"},
        {"mesh submeshes over limit", [] { return meshBytes([](auto& d) { setU32(d, 20, 100000); }); }, "M", "submeshes exceed the limit"},
        {"mesh unknown attribute", [] { return meshBytes([](auto& d) { setU32(d, 12, 4 | 64); }); }, "M", "unknown vertex attributes"},
        {"mesh index out of range", [] { return meshBytes([](auto& d) { setU32(d, 104, 9); }); }, "M", "index 9 of submesh 0 is outside the 4 vertices"},
        {"mesh submesh range", [] { return meshBytes([](auto& d) { setU32(d, 132, 7); }); }, "M", "outside the 6 indices"},
        {"mesh topology", [] { return meshBytes([](auto& d) { setU32(d, 136, 99); }); }, "M", "unknown topology"},
        {"mesh not finite", [] { return meshBytes([](auto& d) { setU32(d, 24, 0x7fc00000u); }); }, "M", "not finite"},
        {"entry larger than declared", [] { auto b = build(sample()); patchDeclaredSize(b, "first.json", 10); return b; },
         "First", "first.json"},
        {"stored data corrupted", [] { auto b = build(sample(), true); corruptStoredData(b, "first.json"); return b; },
         "First", "first.json"},
        {"entry of wrong type", [] { BundleWriter w("x"); w.addAsset("A", "Gauge", "a.json", R"({"objects": [{"type": "Other"}]})"); return build(w); },
         "A", "the entry holds a Other"},
        {"prefab that is data", [] { BundleWriter w("x"); w.addAsset("P", "Prefab", "p.json", gaugeJson(1)); return build(w); },
         "P", "expected a prefab file"},
        {"content error", [] { BundleWriter w("x"); w.addAsset("A", "Gauge", "a.json", R"({"objects": [{"type": "Gauge", "fields": {"value": "x"}}]})"); return build(w); },
         "A", "expected"},
        {"reference cycle", [] { BundleWriter w("x"); w.addAsset("A", "Gauge", "a.json", gaugeJson(1, "B")); w.addAsset("B", "Gauge", "b.json", gaugeJson(2, "A")); return build(w); },
         "A", "refers back to itself"},
        {"reference chain too deep", [] {
             BundleWriter w("x");
             // Makes G0 to G19, each referring to the next, so loading G0 has to follow 20
             // references, more than the 16 allowed.
             for (int i = 0; i < 20; ++i) {
                 const std::string n = std::to_string(i);
                 w.addAsset(std::string("G").append(n), "Gauge", std::string("g").append(n).append(".json"),
                            gaugeJson(i, std::string("G").append(std::to_string(i + 1))));
             }
             // The last asset refers to nothing. The chain is therefore complete and free of
             // cycles, leaving depth as the only reason to fail.
             w.addAsset("G20", "Gauge", "g20.json", gaugeJson(20));
             return build(w); },
         "G0", "nested deeper than 16"},
        {"text entry over its limit", [] {
             BundleWriter w("x");
             // Trailing spaces are valid JSON, so only the size is wrong: over 2000 bytes against
             // the 1024 set in the loop. The entry is stored, not deflated, which keeps the
             // inflate ratio out of play.
             w.addAsset("A", "Gauge", "a.json", gaugeJson(1) + std::string(2000, ' '));
             return build(w, true); },
         "A", "text entry 'a.json' of"},
        {"texture not an image", [] { BundleWriter w("x"); w.addAsset("T", "Texture2D", "t.png", toBytes("garbage")); return build(w); },
         "T", "not a PNG or Radiance HDR image"},
        {"texture too many pixels", [] { BundleWriter w("x"); w.addAsset("T", "Texture2D", "t.png", png(64, 64)); return build(w); },
         "T", "exceeds the limit of 1024 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BundleLimits limits;
        // The 64x64 texture has 4096 pixels and exceeds this, while the limit stays low enough
        // that the test needs no large image.
        limits.maxTexturePixels = 1024;
        limits.maxTextEntryBytes = 1024;
        AssetBundleSet local(limits);
        std::string why;
        AssetBundle* bundle = local.openMemory(c.bytes(), "bad.ab", why);
        // These faults lie in entry content, so opening must succeed. Without a bundle the load
        // below would go through a null pointer, so the whole test stops here.
        ASSERT_TRUE(bundle) << why;
        EXPECT_FALSE(bundle->loadAsset(c.asset, why));
        EXPECT_NE(why.find(c.message), std::string::npos) << why;
        EXPECT_EQ(why.rfind("bad.ab", 0), 0u) << why;
        // The second attempt must fail as well; a half-read object remembered from the first would
        // be returned here as if it were valid.
        EXPECT_FALSE(bundle->loadAsset(c.asset, why)) << "a failed read is not kept";
    }
}

TEST_F(BundleFormat, OpensFromFile) {
    const auto path = std::filesystem::temp_directory_path() / "bundle-format-test.ab";
    ASSERT_TRUE(sample().write(path, error)) << error;
    AssetBundle* bundle = set.openFile(path, error);
    ASSERT_TRUE(bundle) << error;
    // The label is the file name without its folder, while the bundle's own name remains the
    // manifest's "sample".
    EXPECT_EQ(bundle->label(), "bundle-format-test.ab");
    std::filesystem::remove(path);
    // The first bundle is still open under the name "sample", yet the error must be about the
    // file: with nothing to read, no name can clash.
    EXPECT_FALSE(set.openFile(path, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
