// Writing one 1280x720 preview frame (a real demo-car picture) as PNG: the image's own stb writer, which
// the runner used on its frame loop, against the runner's libspng writer at its fast level and at zlib's
// default; and the frame loop's share when frames go to the writer thread (the hand-over only).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "apps/frame-writer/FrameWriter.h"
#include "apps/frame-writer/PngEncoder.h"
#include "platform/gfx/Image.h"

namespace {

namespace fs = std::filesystem;

const Platform::Gfx::Image& frame() {
    static const Platform::Gfx::Image image = [] {
        std::string error;
        auto loaded = Platform::Gfx::Image::load(SHOWROOM_DOCS_IMAGE, error);
        if (loaded.empty()) loaded = Platform::Gfx::Image::make(1280, 720, Platform::Gfx::Format::RGBA8);
        return loaded;
    }();
    return image;
}

fs::path out(const char* name) { return fs::temp_directory_path() / name; }

void reportSize(benchmark::State& state, const fs::path& path) {
    std::error_code ec;
    state.counters["bytes"] = double(fs::file_size(path, ec));
    state.counters["width"] = frame().width;
}

void BM_StbOnFrameLoop(benchmark::State& state) {
    const auto path = out("bench-stb.png");
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(frame().savePng(path, error));
    reportSize(state, path);
}
BENCHMARK(BM_StbOnFrameLoop)->Unit(benchmark::kMillisecond);

void BM_Spng(benchmark::State& state) {
    const auto path = out("bench-spng.png");
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(Showroom::FrameWriter::writePng(frame(), path, error, int(state.range(0))));
    reportSize(state, path);
}
BENCHMARK(BM_Spng)->Arg(Showroom::FrameWriter::fastCompressionLevel)->Arg(6)->Unit(benchmark::kMillisecond);

// What the frame loop spends per frame with the writer thread: copying the read-back image into the queue
// (the encoding overlaps the next frames; the queue's bound makes the loop wait only when it outruns it).
void BM_WriterThreadHandOver(benchmark::State& state) {
    Showroom::FrameWriter::FrameWriter writer(1000);
    std::string error;
    int i = 0;
    for (auto _ : state) {
        auto copy = frame();
        writer.write(std::move(copy), out(i++ % 2 ? "bench-thread-a.png" : "bench-thread-b.png"), error);
    }
    writer.finish(error);
}
BENCHMARK(BM_WriterThreadHandOver)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
