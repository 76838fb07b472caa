#pragma once
// Typed device resource handles: a slot index and the slot's generation. A handle is handed out as soon
// as a command is recorded; the GPU object is made when the command runs. Freeing a slot raises its
// generation, so a handle kept after its resource was destroyed (or a temporary target released) no
// longer matches and is refused by name instead of reaching a reused slot.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Platform::Gfx {

template <class Tag>
struct Handle {
    static constexpr std::uint32_t invalidIndex = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t index = invalidIndex;
    std::uint32_t generation = 0;

    bool valid() const { return index != invalidIndex; }
    std::uint64_t key() const { return (std::uint64_t(index) << 32) | generation; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

using BufferHandle = Handle<struct BufferTag>;
using TextureHandle = Handle<struct TextureTag>;
using ProgramHandle = Handle<struct ProgramTag>;

// Slot bookkeeping for one resource kind. Main thread only (the thread that records and submits).
class HandleAllocator {
public:
    enum class State : std::uint8_t { Free, Reserved, Alive };

    struct Slot {
        std::uint32_t generation = 1;
        State state = State::Free;
        bool temporary = false;
        std::string name;
    };

    template <class Tag>
    Handle<Tag> allocate(std::string name) {
        const auto index = reserve(std::move(name));
        return {index, slots_[index].generation};
    }

    // The slot when the handle's generation is current, else nullptr.
    template <class Tag>
    Slot* find(Handle<Tag> h) {
        if (!h.valid() || h.index >= slots_.size()) return nullptr;
        auto& slot = slots_[h.index];
        return slot.generation == h.generation && slot.state != State::Free ? &slot : nullptr;
    }
    template <class Tag>
    bool known(Handle<Tag> h) const { return h.valid() && h.index < slots_.size() && h.generation <= slots_[h.index].generation; }

    // Ends the handle's life: raises the generation so every copy of the handle goes stale.
    template <class Tag>
    void free(Handle<Tag> h) {
        auto& slot = slots_[h.index];
        slot.state = State::Free;
        slot.temporary = false;
        ++slot.generation;
        free_.push_back(h.index);
    }

    std::size_t capacity() const { return slots_.size(); }
    // Visits every slot that is alive, with its handle key parts.
    void forEachAlive(const std::function<void(std::uint32_t index, Slot&)>& visit);

private:
    std::uint32_t reserve(std::string name);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace Platform::Gfx
