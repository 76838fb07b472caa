// Web requests against the loopback bundle server: bodies to memory and to files, progress, the HTTP
// status, each of the server's faults, the size limit for bodies with and without a length, redirects
// (followed to http, bounded, refused to other schemes), refused schemes, file URLs, and abort.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Wait.h"
#include "platform/assets/WebRequest.h"
#include "platform/assets/server/BundleServer.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

std::vector<std::byte> pattern(std::size_t size) {
    std::vector<std::byte> out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::byte>((i * 7 + 3) & 0xff);
    return out;
}

// Quick to give up on a slow server; everything else as in production.
WebRequestOptions testOptions() {
    WebRequestOptions options;
    options.lowSpeedBytesPerSecond = 1000;
    options.lowSpeedSeconds = 1;
    return options;
}

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()) << server.error(); }

    // Runs the request to its end, reading progress each frame as the main loop does.
    void finish(WebRequest& request) {
        last = 0.0f;
        request.send();
        ASSERT_TRUE(LoaderTest::pollUntil([&] {
            const float p = request.progress();
            EXPECT_GE(p, last);
            EXPECT_LE(p, 1.0f);
            last = p;
            return request.isDone();
        }));
    }

    std::string url(const std::string& path) const { return server.origin() + path; }

    BundleServer server;
    float last = 0.0f;
};

TEST_F(WebRequestTest, ReceivesTheBodyWithProgressUpToOne) {
    const auto body = pattern(300000);
    server.put("/b/car.ab", body);
    WebRequest request(url("/b/car.ab"), testOptions());
    finish(request);
    ASSERT_TRUE(request.succeeded()) << request.error();
    EXPECT_EQ(request.status(), 200);
    EXPECT_EQ(request.progress(), 1.0f);
    EXPECT_EQ(request.bytesReceived(), body.size());
    EXPECT_EQ(request.takeBody(), body);
}

TEST_F(WebRequestTest, WritesTheBodyToAFile) {
    const fs::path file = fs::temp_directory_path() / ("web-request-" + std::to_string(::getpid()) + ".bin");
    server.put("/f.ab", pattern(5000));
    WebRequest request(url("/f.ab"), testOptions());
    request.setDestination(file);
    finish(request);
    ASSERT_TRUE(request.succeeded()) << request.error();
    EXPECT_TRUE(request.takeBody().empty());
    EXPECT_EQ(fs::file_size(file), 5000u);
    fs::remove(file);
}

struct FaultCase {
    const char* name;
    BundleServer::Fault fault;
    // Part of the error text.
    const char* error;
};

class WebRequestFaultTest : public WebRequestTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(WebRequestFaultTest, EndsAsAFailure) {
    server.put("/x.ab", pattern(200000));
    server.setFault("/x.ab", GetParam().fault);
    WebRequest request(url("/x.ab"), testOptions());
    finish(request);
    EXPECT_FALSE(request.succeeded());
    EXPECT_NE(request.error().find(GetParam().error), std::string::npos) << request.error();
    EXPECT_TRUE(request.takeBody().empty()) << "a failed transfer keeps no partial body";
}

INSTANTIATE_TEST_SUITE_P(Faults, WebRequestFaultTest,
                         ::testing::Values(FaultCase{"NotFound", BundleServer::Fault::NotFound, "404"},
                                           FaultCase{"Slow", BundleServer::Fault::Slow, "too slow"},
                                           FaultCase{"Truncated", BundleServer::Fault::Truncated, "transfer closed"},
                                           FaultCase{"Disconnect", BundleServer::Fault::Disconnect, "transfer closed"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebRequestTest, ACorruptBodyArrivesAsSent) {
    // The transport cannot tell a flipped byte; the bundle checks its entries (see the download tests).
    const auto body = pattern(1000);
    server.put("/c.ab", body);
    server.setFault("/c.ab", BundleServer::Fault::Corrupt);
    WebRequest request(url("/c.ab"), testOptions());
    finish(request);
    ASSERT_TRUE(request.succeeded()) << request.error();
    EXPECT_NE(request.takeBody(), body);
}

TEST_F(WebRequestTest, StopsABodyOverTheLimitWithOrWithoutALength) {
    for (auto fault : {BundleServer::Fault::None, BundleServer::Fault::Disconnect}) {
        // Disconnect serves the first half chunked, without a length: the limit must hold while it arrives.
        SCOPED_TRACE(fault == BundleServer::Fault::None ? "with a length" : "chunked");
        server.put("/big.ab", pattern(fault == BundleServer::Fault::None ? 20000 : 40000));
        server.setFault("/big.ab", fault);
        auto options = testOptions();
        options.maxBytes = 10000;
        WebRequest request(url("/big.ab"), options);
        finish(request);
        EXPECT_FALSE(request.succeeded());
        EXPECT_NE(request.error().find("exceeds the limit of 10000 bytes"), std::string::npos) << request.error();
        EXPECT_LE(request.bytesReceived(), 10000u);
    }
}

TEST_F(WebRequestTest, FollowsRedirectsToHttpUpToTheLimit) {
    server.put("/real.ab", pattern(100));
    server.redirect("/hop1", "/real.ab");
    server.redirect("/hop2", "/hop1");
    server.redirect("/loop", "/loop");
    auto options = testOptions();
    options.maxRedirects = 2;
    WebRequest ok(url("/hop2"), options);
    finish(ok);
    ASSERT_TRUE(ok.succeeded()) << ok.error();
    EXPECT_EQ(ok.takeBody(), pattern(100));

    WebRequest looping(url("/loop"), options);
    finish(looping);
    EXPECT_FALSE(looping.succeeded());
    EXPECT_NE(looping.error().find("redirect"), std::string::npos) << looping.error();
    EXPECT_EQ(server.requestCount("/loop"), 3u) << "the first request and two redirects";
}

TEST_F(WebRequestTest, RefusesRedirectsAndUrlsOfOtherSchemes) {
    const fs::path file = fs::temp_directory_path() / ("web-request-secret-" + std::to_string(::getpid()));
    std::ofstream(file) << "secret";
    server.redirect("/to-file", "file://" + file.string());
    const std::string urls[] = {url("/to-file"), "ftp://127.0.0.1/x.ab", "gopher://127.0.0.1/x", "dict://127.0.0.1/x"};
    for (const auto& u : urls) {
        SCOPED_TRACE(u);
        WebRequest request(u, testOptions());
        finish(request);
        EXPECT_FALSE(request.succeeded());
        EXPECT_TRUE(request.takeBody().empty());
    }
    // A file URL asked for directly is allowed: the host may point the bundle path at local storage.
    WebRequest direct("file://" + file.string(), testOptions());
    finish(direct);
    ASSERT_TRUE(direct.succeeded()) << direct.error();
    EXPECT_EQ(direct.takeBody().size(), 6u);
    fs::remove(file);
}

TEST_F(WebRequestTest, AbortEndsASlowTransfer) {
    server.put("/slow.ab", pattern(100000));
    server.setFault("/slow.ab", BundleServer::Fault::Slow);
    WebRequestOptions patient;  // would wait 20 s at the low-speed limit
    WebRequest request(url("/slow.ab"), patient);
    request.send();
    ASSERT_TRUE(LoaderTest::pollUntil([&] { return request.bytesReceived() > 0; }));
    request.abort();
    ASSERT_TRUE(LoaderTest::pollUntil([&] { return request.isDone(); }));
    EXPECT_FALSE(request.succeeded());
    EXPECT_EQ(request.error(), "aborted");
}

TEST_F(WebRequestTest, ATransferAboveTheSpeedFloorStillEndsAtTheDeadline) {
    server.put("/drip.ab", pattern(100000));
    server.setFault("/drip.ab", BundleServer::Fault::Slow);
    WebRequestOptions options;
    options.lowSpeedBytesPerSecond = 1;
    options.totalTimeoutSeconds = 1;
    WebRequest request(url("/drip.ab"), options);
    request.send();
    ASSERT_TRUE(LoaderTest::pollUntil([&] { return request.isDone(); }, {}, std::chrono::seconds(10)));
    EXPECT_FALSE(request.succeeded());
    EXPECT_NE(request.error().find("timed out"), std::string::npos) << request.error();
}

}  // namespace

// A server destroyed right after it was made (a tool that fails its start-up checks) goes away: before
// the server waited for its listen loop, a stop could come first and the destructor hung.
TEST(BundleServerLifetime, StopsRightAfterStarting) {
    for (int i = 0; i < 50; ++i) {
        Platform::BundleServer server;
        ASSERT_TRUE(server.running()) << server.error();
    }
}
