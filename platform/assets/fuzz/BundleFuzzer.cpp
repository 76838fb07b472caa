// Feeds arbitrary bytes to the bundle reader as a whole archive: open it, read the manifest, then read
// every asset it lists. Most mutations end at the zip checksums; EntryFuzzer reaches the entry readers.
// Any crash, leak or unbounded allocation is a fault; refusals with a message are the expected outcome.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    auto set = FuzzSupport::makeSet();
    std::string error;
    Platform::AssetBundle* bundle = set->openMemory(std::vector<std::byte>(bytes, bytes + size), "fuzz.ab", error);
    if (!bundle) return 0;
    for (std::size_t i = 0; i < bundle->manifest().size(); ++i) bundle->loadAssetAt(i, error);
    bundle->loadAllAssets<Platform::Object>(error);
    bundle->unload(false);
    set->unloadUnusedAssets();
    return 0;
}
