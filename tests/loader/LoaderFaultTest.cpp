// Faults through the real loader, the real cache and the loopback server: every network fault, for each of
// the three bundles, ends in exactly one "onLoadCarError" that names the cause, leaves nothing partial in
// the cache and lets the next load succeed; an unload during the fault returns at once and sends nothing.
// Hostile bundle content, a failing task and a folder where a cached version belongs end the same way.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>

#include <zlib.h>

#include "LoaderFixture.h"
#include "platform/assets/MeshFile.h"
#include "platform/gfx/Image.h"
#include "platform/render/Mesh.h"

namespace {

using namespace LoaderTest;
using Platform::BundleServer;
namespace fs = std::filesystem;

// A loopback port on which nothing listens.
int closedPort() {
    // The port number is left at zero, which asks the system for any free port; getsockname then
    // reads back the one it picked. Closing the socket without ever listening on it means a later
    // connection there is refused at once rather than left waiting.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    // The port comes back in network byte order, so without this conversion the number put into a
    // redirect address would be wrong on a little-endian machine.
    return ntohs(address.sin_port);
}

// NetworkCase names this class in the signature of its std::function, and the class in turn
// returns a table of NetworkCase, so one of the two has to be declared first.
class LoaderNetworkFaultTest;

struct NetworkCase {
    const char* name;
    // Breaks the serving of `file` (a file name under the platform folder).
    std::function<void(LoaderNetworkFaultTest&, const std::string& file)> arrange;
    // Part of the host's message that names the cause.
    std::string cause;
};

// The parameter is the bundle's file name and a row number in cases(), so each test instance
// breaks the serving of one bundle in one way.
class LoaderNetworkFaultTest : public LoaderFixture, public ::testing::WithParamInterface<std::tuple<std::string, int>> {
public:
    // Public because the suite's instantiation and networkCaseName call it from outside the class.
    // It is a member so that the lambdas in its table may use the fixture's protected members.
    static const std::vector<NetworkCase>& cases();

protected:
    // Rebuilds the body that SetUp served for this name. Whatever is neither the common nor the
    // car bundle falls through to the lighting bundle, so a fourth file in the parameter list
    // needs a branch of its own here.
    std::vector<std::byte> original(const std::string& file) {
        if (file == "common.ab") return commonBundle();
        if (file == "democar.ab") return carBundle("DemoCar");
        return lightingBundle("HDR_DemoCar");
    }
    void redirect(const std::string& file, const std::string& location) { server.redirect(folder() + file, location); }
    // Despite its name this asserts the opposite: it reports a failure for each entry under the
    // cache folder whose name starts with "part-". Searching backwards from position 0 can match
    // nowhere but at the start, so a name with "part-" further along passes. The iterator throws
    // if the cache folder does not exist.
    void partialFilesLeft() {
        for (const auto& entry : fs::recursive_directory_iterator(cacheRoot))
            EXPECT_EQ(entry.path().filename().string().rfind("part-", 0), std::string::npos) << entry.path();
    }
};

const std::vector<NetworkCase>& LoaderNetworkFaultTest::cases() {
    using T = LoaderNetworkFaultTest;
    // Turns a server fault into an arranging step; the fault is captured by value because the
    // lambda outlives this call inside the static table.
    auto kind = [](BundleServer::Fault f) { return [f](T& t, const std::string& file) { t.fault(file, f); }; };
    // Asks for a closed port each time a case is arranged, not once when the table is built, which
    // leaves little time for another process to take the port.
    auto elsewhere = [](const std::string& path) { return "http://127.0.0.1:" + std::to_string(closedPort()) + path; };
    static const std::vector<NetworkCase> table = {
        {"ConnectionRefused", [elsewhere](T& t, const std::string& file) { t.redirect(file, elsewhere(folder() + file)); }, "connect"},
        {"NeverAnswers", kind(BundleServer::Fault::NeverAnswer), "too slow"},
        {"SlowDrip", kind(BundleServer::Fault::Slow), "too slow"},
        {"TruncatedBody", kind(BundleServer::Fault::Truncated), "transfer closed"},
        {"DroppedConnection", kind(BundleServer::Fault::Disconnect), "transfer closed"},
        {"WrongContentLength", kind(BundleServer::Fault::ShortLength), "not a readable zip archive"},
        {"RedirectLoop", [](T& t, const std::string& file) { t.redirect(file, folder() + file); }, "redirects"},
        {"RedirectToFile", [](T& t, const std::string& file) { t.redirect(file, "file:///etc/passwd"); }, "Protocol \"file\""},
        {"RedirectToAnotherPort", [elsewhere](T& t, const std::string& file) { t.redirect(file, elsewhere("/elsewhere.ab")); }, "connect"},
        {"NotFound", kind(BundleServer::Fault::NotFound), "404"},
        {"ServerError", kind(BundleServer::Fault::ServerError), "500"},
        {"BodyOverTheSizeLimit",
         [](T& t, const std::string& file) {
             // The limit is 16 * 1024 = 16384 bytes, the number the expected message quotes, and
             // the body served is four times that, 65536 bytes. The option stays on the loader
             // until the test replaces it.
             t.loader->requestOptions.maxBytes = 16 << 10;
             t.serve(file, std::vector<std::byte>(64 << 10, std::byte{7}));
         },
         "exceeds the limit of 16384 bytes"},
        {"CorruptBundle", kind(BundleServer::Fault::Corrupt), ""},
        {"VersionMismatch",
         [](T& t, const std::string& file) {
             // The replacement bundle is well formed and differs from the usual one in its version
             // record alone, so the download succeeds and the load has to fail at the version
             // comparison.
             if (file == "common.ab") t.serve(file, commonBundle(other));
             if (file == "democar.ab") t.serve(file, carBundle("DemoCar", other));
             if (file == "hdr_democar.ab") t.serve(file, lightingBundle("HDR_DemoCar", other));
         },
         "try to download 2024-3-7-2, but receive 2023-1-1-1"},
    };
    // The table is static, so references to its rows, such as the one the first test keeps, stay
    // valid after the call.
    return table;
}

// Runs two loads: the first under the fault, the second after the server and the loader's options
// are back in order. The second shows that the failed load left no state behind that blocks the
// same car.
TEST_P(LoaderNetworkFaultTest, EndsInOneErrorNamingTheCauseAndTheNextLoadWorks) {
    const auto& [file, index] = GetParam();
    const NetworkCase& c = cases().at(static_cast<std::size_t>(index));
    c.arrange(*this, file);
    loadCar("DemoCar");
    // An assertion, not an expectation, because taking the first element below would be undefined
    // on an empty list.
    ASSERT_EQ(loadErrors().size(), 1u) << ::testing::PrintToString(loadErrors());
    // Copied into a string of its own: loadErrors() returns a temporary vector, so a reference to
    // its first element would dangle after this line.
    const std::string message = loadErrors().front();
    // A version mismatch is found after the transfer, and its message does not follow the "Load,
    // address, failed" form of the other cases. Just the opening word is checked here; the cause
    // below covers the two versions.
    if (std::string(c.name) == "VersionMismatch") {
        EXPECT_EQ(message.rfind("Load ", 0), 0u) << message;
    } else {
        EXPECT_EQ(message.rfind("Load " + url(file) + " failed: ", 0), 0u) << message;
    }
    EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    EXPECT_EQ(count("onLoadCarFinish"), 0u);
    EXPECT_FALSE(loader->isLoadingCar);
    EXPECT_EQ(loader->runningTasks(), 0u);
    EXPECT_TRUE(loader->cache().versions(file).empty()) << "nothing broken is left in the cache";
    partialFilesLeft();

    // Clearing the faults is not enough: the size limit and version cases replaced the body
    // itself, so the original bundle is put back as well. The fresh options drop the small size
    // limit, and with it the fixture's short low-speed settings.
    server.clearFaults();
    serve(file, original(file));
    loader->requestOptions = Platform::WebRequestOptions{};
    // Without this the counts below would still include the callbacks of the failed load.
    host->clearCalls();
    loadCar("DemoCar");
    EXPECT_EQ(count("onLoadCarFinish"), 1u) << ::testing::PrintToString(loadErrors());
    EXPECT_TRUE(main->car());
}

TEST_P(LoaderNetworkFaultTest, AnUnloadOrAStopDuringTheFaultReturnsAtOnceAndSendsNothing) {
    const auto& [file, index] = GetParam();
    // Arranged once for both rounds of the loop, since nothing in between restores the server.
    cases().at(static_cast<std::size_t>(index)).arrange(*this, file);
    // An unload (the next setCar or removeCar), then the loader's destruction (the module stopping).
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "unload");
        // Calls load directly because loadCar would run frames until the load had ended, leaving
        // nothing to interrupt.
        loader->load("DemoCar");
        // Ten frames let the load get under way. A quick fault may already have ended it by then;
        // the checks below hold in that case too.
        for (int i = 0; i < 10; ++i) frame();
        // Drops what was reported before the interruption, so that any callback seen later was
        // sent during or after it.
        host->clearCalls();
        const auto start = std::chrono::steady_clock::now();
        if (stop) {
            // This round has to be the last one: it destroys the loader, and a further round would
            // call load on it.
            scene.destroy(loader);
        } else {
            loader->unload();
            EXPECT_FALSE(loader->isLoadingCar);
            EXPECT_EQ(loader->runningTasks(), 0u);
        }
        const auto took = std::chrono::steady_clock::now() - start;
        // The limit is a tenth of the one second the fixture allows a slow transfer, so an unload
        // that waited for the transfer to time out would fail here.
        EXPECT_LT(took, std::chrono::milliseconds(100));
        // Further frames give a late callback from the interrupted load the chance to show up.
        for (int i = 0; i < 5; ++i) frame();
        EXPECT_TRUE(callbackNames().empty()) << ::testing::PrintToString(callbackNames());
        partialFilesLeft();
    }
}

// GoogleTest does not accept a dot in a test name, hence the replacement. The parameter
// ("democar.ab", 0) becomes "democar_ab_ConnectionRefused".
std::string networkCaseName(const ::testing::TestParamInfo<std::tuple<std::string, int>>& info) {
    std::string file = std::get<0>(info.param);
    std::replace(file.begin(), file.end(), '.', '_');
    return file + "_" + LoaderNetworkFaultTest::cases().at(static_cast<std::size_t>(std::get<1>(info.param))).name;
}

// Combines three files with the fourteen rows of the table: 42 instances of each of the two tests.
// The range excludes its end and takes it from the table's size, so a new row is picked up without
// a change here.
INSTANTIATE_TEST_SUITE_P(Faults, LoaderNetworkFaultTest,
                         ::testing::Combine(::testing::Values("common.ab", "democar.ab", "hdr_democar.ab"),
                                            ::testing::Range(0, static_cast<int>(LoaderNetworkFaultTest::cases().size()))),
                         networkCaseName);

// Hostile content in a car bundle: each once escaped the reader as an exception, so the load ended without
// a report and the half-read bundle stayed open, blocking every later load of that car.
TEST_F(LoaderFixture, HostileBundleContentEndsInOneErrorAndALaterGoodBundleLoads) {
    // Each row spoils one of the bundle's two documents and keeps the other good. 1e999 is valid
    // JSON but far above the largest double, about 1.8e308; the year is fourteen characters of
    // three UTF-8 bytes each, 42 bytes; the brackets are balanced, so the depth of 100000 is the
    // sole problem in the third.
    const struct {
        const char* name;
        std::string version;
        std::string prefab;
    } cases[] = {
        {"number beyond a double", expected.json(), R"({"root": {"name": "DemoCar", "layer": 1e999}})"},
        {"long Chinese text where a number belongs", R"({"objects": [{"type": "VersionAsset", "fields": {"year": "一二三四五六七八九十一二三四"}}]})",
         R"({"root": {"name": "DemoCar", "components": [{"type": "VersionedTestCar", "fields": {"versionAsset": {"asset": "CarVersion"}}}]}})"},
        {"nesting beyond any file", expected.json(), R"({"root": {"name": "DemoCar", "x": )" + std::string(100000, '[') +
                                                         std::string(100000, ']') + "}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::BundleWriter writer("DemoCar");
        writer.addAsset("CarVersion", "VersionAsset", "version.json", c.version);
        writer.addAsset("DemoCar", "Prefab", "car.json", c.prefab);
        serve("democar.ab", built(writer));
        std::string error;
        // The round before ended with a good bundle cached for this same version, and a cached
        // copy could stand in for the bytes just served.
        ASSERT_TRUE(loader->cache().clear(error)) << error;
        host->clearCalls();
        loadCar("DemoCar");
        ASSERT_EQ(loadErrors().size(), 1u) << ::testing::PrintToString(callbackNames());
        // The check stops after "asset " because the asset's name and the reason differ from row
        // to row.
        EXPECT_EQ(loadErrors().front().rfind("Load DemoCar failed, try to download 2024-3-7-2, but receive invalid version: democar.ab: asset ", 0), 0u)
            << loadErrors().front();
        // The common bundle is the one allowed to remain open after a failed load.
        for (auto* bundle : loader->bundles().bundles()) EXPECT_EQ(bundle, loader->abCommon()) << bundle->label() << " stayed open";

        // The cache is deliberately not emptied before this second load: were the spoiled copy
        // still kept there and used, the load would fail again.
        serve("democar.ab", carBundle("DemoCar"));
        host->clearCalls();
        loadCar("DemoCar");
        EXPECT_EQ(count("onLoadCarFinish"), 1u) << ::testing::PrintToString(loadErrors());
    }
}

// The start of a PNG (signature and header, no pixels) that claims `width` x `height`: enough for the
// size check, which reads the header before decoding.
std::vector<std::byte> pngHeader(std::uint32_t width, std::uint32_t height) {
    // The final four bytes are the chunk's length, 13: four for the width, four for the height and
    // the five added below. The chunk's type and checksum do not count towards it.
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13};
    // PNG stores numbers with the highest byte first, so 8192 (0x2000) is written as 00 00 20 00.
    const auto be32 = [](std::vector<unsigned char>& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
    };
    std::vector<unsigned char> chunk = {'I', 'H', 'D', 'R'};
    be32(chunk, width);
    be32(chunk, height);
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
    png.insert(png.end(), chunk.begin(), chunk.end());
    // The checksum covers the chunk's type and data but not its length, which is why the chunk is
    // put together on its own before it is appended.
    be32(png, static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
    std::vector<std::byte> out(png.size());
    std::memcpy(out.data(), png.data(), png.size());
    return out;
}

// The prefab is the same in each row and refers to the mesh and the material, and the material to
// the texture, so the damage sits one or two references away from the asset being loaded. The
// message must still name the asset that is broken.
TEST_F(LoaderFixture, ABrokenPartOfTheCarIsNamedWithWhatIsWrong) {
    Platform::Mesh quad("Body");
    quad.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    quad.setIndices({0, 1, 2});
    const auto small = Platform::Gfx::Image::make(2, 2, Platform::Gfx::Format::RGBA8).encodePng();
    const std::string paint = R"({"shader": "Showroom/Car/Standard", "textures": {"_MainTex": "Skin"}})";
    const std::string prefab = R"({"root": {"name": "DemoCar", "components": [{"type": "VersionedTestCar", "fields": {"versionAsset": {"asset": "CarVersion"}}}],
        "children": [{"name": "Body", "components": [{"type": "MeshRenderer", "fields": {"mesh": {"asset": "Body"}, "sharedMaterials": [{"asset": "Paint"}]}}]}]}})";
    // The claimed 8192 x 8192 is 67108864 pixels, four times the limit of 16777216. The last row
    // breaks nothing and expects a finished load, which shows that the other rows fail because of
    // their damage and not because of the shared setup.
    const struct {
        const char* name;
        std::vector<std::byte> mesh, texture;
        std::string material;
        // What the host's message says after the usual text: the asset, its type and the reason.
        std::vector<std::string> says;
    } cases[] = {
        {"a texture over the pixel limit", Platform::encodeMesh(quad), pngHeader(8192, 8192), paint,
         {"asset 'Skin' (Texture2D): ", "image of 8192x8192 pixels exceeds the limit of 16777216 pixels"}},
        {"a broken mesh", std::vector<std::byte>(64, std::byte{7}), small, paint, {"asset 'Body' (Mesh): ", "not a mesh"}},
        {"a missing shader", Platform::encodeMesh(quad), small, R"({"shader": "Showroom/Car/NoSuchShader"})",
         {"asset 'Paint' (Material): ", "no shader 'Showroom/Car/NoSuchShader'"}},
        {"nothing wrong", Platform::encodeMesh(quad), small, paint, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::BundleWriter writer("DemoCar");
        writer.addAsset("CarVersion", "VersionAsset", "version.json", expected.json());
        writer.addAsset("Body", "Mesh", "body.mesh", c.mesh);
        writer.addAsset("Skin", "Texture2D", "skin.png", c.texture);
        writer.addAsset("Paint", "Material", "paint.json", c.material);
        writer.addAsset("DemoCar", "Prefab", "car.json", prefab);
        serve("democar.ab", built(writer));
        std::string error;
        ASSERT_TRUE(loader->cache().clear(error)) << error;
        host->clearCalls();
        loadCar("DemoCar");
        if (c.says.empty()) {
            EXPECT_EQ(count("onLoadCarFinish"), 1u) << ::testing::PrintToString(loadErrors());
            continue;
        }
        ASSERT_EQ(loadErrors().size(), 1u) << ::testing::PrintToString(callbackNames());
        const std::string message = loadErrors().front();
        EXPECT_EQ(message.rfind("Load DemoCar failed, try to download 2024-3-7-2, but receive invalid version: democar.ab: ", 0), 0u) << message;
        for (const auto& part : c.says) EXPECT_NE(message.find(part), std::string::npos) << message;
        EXPECT_TRUE(loader->cache().versions("democar.ab").empty()) << "the unreadable copy is not kept";
    }
}

TEST_F(LoaderFixture, ATaskThatThrowsEndsTheLoadWithOneErrorAndClosesItsBundle) {
    // The flag stays set until it is reset below. It affects real cars alone, so the unload at the
    // start of loadCar can still clear the car with null.
    main->throwOnCar = true;
    loadCar("DemoCar");
    ASSERT_EQ(loadErrors().size(), 1u) << ::testing::PrintToString(callbackNames());
    // The text after "failed: " is the message of the exception thrown by TestMain::setCar.
    EXPECT_EQ(loadErrors().front(), "Load DemoCar failed: the car cannot be set");
    EXPECT_EQ(count("onLoadCarFinish"), 0u);
    EXPECT_FALSE(loader->isLoadingCar);
    EXPECT_EQ(loader->runningTasks(), 0u) << "the lighting task stopped too";
    for (auto* bundle : loader->bundles().bundles()) EXPECT_EQ(bundle, loader->abCommon()) << bundle->label() << " stayed open";

    main->throwOnCar = false;
    host->clearCalls();
    loadCar("DemoCar");
    EXPECT_EQ(count("onLoadCarFinish"), 1u) << ::testing::PrintToString(loadErrors());
}

TEST_F(LoaderFixture, WhateverStandsWhereACachedVersionBelongsIsEvicted) {
    // The cache keeps a version at its root under the bundle's file name and then the version's
    // hash in hex, and the obstacles below are placed on exactly those paths.
    const std::string hex = loader->versionAsset->getVersionHash().toHex();
    // A folder in place of the car's version, and a file in place of the lighting set's folder.
    fs::create_directories(cacheRoot / "democar.ab" / hex / "inside");
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the load starts.
    std::ofstream(cacheRoot / "hdr_democar.ab") << "not a folder";
    loadCar("DemoCar");
    EXPECT_EQ(count("onLoadCarFinish"), 1u) << ::testing::PrintToString(loadErrors());
    EXPECT_TRUE(loader->cache().contains("democar.ab", loader->versionAsset->getVersionHash()));
    EXPECT_TRUE(loader->cache().contains("hdr_democar.ab", loader->versionAsset->getVersionHash()));
}

// With ".ab" the name has 303 characters, above the 255 bytes that common file systems allow for
// one name. The cache has to refuse it before a request goes out, which the request count of zero
// confirms.
TEST_F(LoaderFixture, ANameTooLongForTheCacheIsReportedAsSuch) {
    loadCar(std::string(300, 'n'));
    ASSERT_EQ(loadErrors().size(), 1u);
    EXPECT_NE(loadErrors().front().find("File name too long"), std::string::npos) << loadErrors().front();
    EXPECT_EQ(requests(std::string(300, 'n') + ".ab"), 0u) << "nothing was asked of the server for it";
}

}  // namespace
