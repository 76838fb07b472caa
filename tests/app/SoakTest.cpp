// The soak: eight host threads send random commands and touches for N frames of the main loop while
// the demo sedan is loaded through the real loader from the loopback bundle server, shown, removed and
// now and then its cache cleared, over and over. Every answer must be valid, every load must finish,
// and resident memory and open file descriptors (read from /proc/self) must stay flat after warm-up.
//
// N comes from SHOWROOM_SOAK_FRAMES (scripts/reliability.sh runs 100 000); by default 2 000, and 1 000
// under ThreadSanitizer. Figures are printed every 10 000 frames (every quarter of a shorter run).

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

#include "AppFixture.h"
#include "DemoBundles.h"
#include "RandomCommands.h"
#include "platform/input/Input.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer holds freed memory back (256 MiB by default) and would show its quarantine filling as
// growth; a small one keeps resident memory a measure of the module. ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }
#endif

namespace AppTest {
namespace {

#if defined(__SANITIZE_THREAD__)
constexpr int defaultFrames = 1000;
#else
constexpr int defaultFrames = 2000;
#endif

// After warm-up, resident memory may end at most this much above its warm level (fraction, plus a
// small allowance for the allocator's page granularity), and no more descriptors may stay open.
constexpr double memoryTolerance = 0.05;
constexpr double memorySlackMiB = 4.0;
constexpr int descriptorTolerance = 0;

int soakFrames() {
    if (const char* value = std::getenv("SHOWROOM_SOAK_FRAMES")) {
        const int n = std::atoi(value);
        if (n > 0) return n;
    }
    return defaultFrames;
}

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count - 1;  // the iterator's own
}

struct Sample {
    int frame;
    double residentMiB;
    int descriptors;
};

class Soak : public ServedDemoBundles {
public:
    void SetUp() override {
        ServedDemoBundles::SetUp();
        Platform::sampleInputEachFrame(frames->player());
    }
    void TearDown() override {
        Platform::Input::main().reset();
        ServedDemoBundles::TearDown();
    }
};

// A random touch as a host's UI thread delivers it: fingers 0-2 going down, moving, resting, lifting or
// being cancelled anywhere on (and a little off) a 320x180 surface.
void randomTouch(std::mt19937& rng) {
    const auto finger = static_cast<std::int32_t>(rng() % 3);
    const auto phase = static_cast<Platform::TouchPhase>(rng() % 5);
    const glm::vec2 position{std::uniform_real_distribution<float>(-20.0f, 340.0f)(rng),
                             std::uniform_real_distribution<float>(-20.0f, 200.0f)(rng)};
    Platform::Input::main().injectTouch(finger, phase, position);
}

TEST_F(Soak, RandomCommandsAndTouchesFromEightThreadsWhileCarsLoadAndUnload) {
    const int total = soakFrames();
    const int every = std::max(1, std::min(10000, total / 4));
    const std::string car = "DemoSedan";
    ASSERT_EQ(send("setAssetBundlePath", {server.origin() + "/Orvanta/AssetBundles/"}),
              json(true, "setAssetBundlePath value(" + server.origin() + "/Orvanta/AssetBundles/) Success"));

    constexpr int threads = 8;
    std::atomic<bool> stop{false};
    std::atomic<int> frameNo{0};
    std::atomic<long> sent{0};
    std::atomic<int> invalid{0};
    auto proxy = listener();
    // The bundle path stays the server's: the main loop's loads must succeed.
    std::vector<Command> list;
    for (const Command& c : commands())
        if (std::string_view(c.method) != "setAssetBundlePath") list.push_back(c);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::mt19937 rng(977u + static_cast<unsigned>(t));
            while (!stop.load()) {
                // A burst of a few commands and touches per frame, then wait for the next frame.
                const int seen = frameNo.load();
                for (int i = 0; i < 4; ++i) {
                    const Command& c = list[rng() % list.size()];
                    if (!validAnswer(c.method, proxy->invoke(c.method, c.args(rng)))) ++invalid;
                    ++sent;
                    randomTouch(rng);
                }
                frameNo.wait(seen);
            }
        });
    }

    // The main loop: load, show for a while, remove (every third time also clearing the cache), again.
    enum class Phase { Idle, Loading, Shown, Removing } phase = Phase::Idle;
    int loads = 0, removes = 0, clears = 0, shownAt = 0;
    std::size_t finishes = 0, errors = 0;
    std::vector<Sample> samples;
    for (int f = 1; f <= total; ++f) {
        switch (phase) {
            case Phase::Idle:
                EXPECT_EQ(send("setCar", {car}), json(true, "setCar " + car + " Success"));
                ++loads;
                phase = Phase::Loading;
                break;
            case Phase::Loading:
                if (calls("onLoadCarFinish") > finishes) {
                    finishes = calls("onLoadCarFinish");
                    EXPECT_EQ(send("showCar"), json(true, "showCar Success"));
                    shownAt = f;
                    phase = Phase::Shown;
                } else if (calls("onLoadCarError") > errors) {
                    errors = calls("onLoadCarError");
                    ADD_FAILURE() << "load " << loads << " failed: "
                                  << std::get<std::string>(host->lastCall("onLoadCarError")->args[0]);
                    phase = Phase::Idle;
                }
                break;
            case Phase::Shown:
                if (f - shownAt >= 100) {
                    EXPECT_EQ(send("removeCar"), json(true, "removeCar Success"));
                    ++removes;
                    phase = Phase::Removing;
                }
                break;
            case Phase::Removing:
                if (removes % 3 == 0) {
                    send("clearCache");
                    ++clears;
                }
                phase = Phase::Idle;
                break;
        }
        frame();
        ++frameNo;
        frameNo.notify_all();
        // Real time for the loader's downloads and decoding, as a display's frame pacing gives it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (f % every == 0) {
            samples.push_back({f, residentMiB(), openDescriptors()});
            std::printf("soak frame %d: resident %.1f MiB, %d open descriptors, %ld commands, %d loads\n", f,
                        samples.back().residentMiB, samples.back().descriptors, sent.load(), loads);
            std::fflush(stdout);
        }
        // The recorded callbacks would grow with the run; keep only what the phases read.
        if (f % 500 == 0 && phase != Phase::Loading) {
            host->clearCalls();
            finishes = errors = 0;
            trace.clear();
        }
    }
    stop = true;
    ++frameNo;
    frameNo.notify_all();
    for (auto& w : workers) w.join();

    EXPECT_EQ(invalid.load(), 0) << "of " << sent.load() << " commands";
    EXPECT_GE(removes, 2) << "loads " << loads << " in " << total << " frames";
    ASSERT_GE(samples.size(), 2u);
    // The first sample is the warm level: caches, pools and the allocator's arenas are filled by then.
    const Sample& warm = samples.front();
    for (const Sample& s : samples) {
        EXPECT_LE(s.residentMiB, warm.residentMiB * (1.0 + memoryTolerance) + memorySlackMiB)
            << "resident memory grew by frame " << s.frame << " (warm at frame " << warm.frame << ": " << warm.residentMiB << " MiB)";
        EXPECT_LE(s.descriptors, warm.descriptors + descriptorTolerance)
            << "descriptors grew by frame " << s.frame << " (warm at frame " << warm.frame << ": " << warm.descriptors << ")";
    }
    std::printf("soak: %d frames, %ld commands, %d loads, %d removes, %d cache clears\n", total, sent.load(), loads, removes,
                clears);
    if (main->carController()) send("removeCar");
    frame(2);
}

}  // namespace
}  // namespace AppTest
