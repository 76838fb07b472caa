#pragma once
// Polls a condition the way the main loop would, once per short frame; gives up after a generous limit
// so that a hung transfer fails the test instead of hanging it.

#include <chrono>
#include <functional>
#include <thread>

namespace LoaderTest {

inline bool pollUntil(const std::function<bool()>& done, const std::function<void()>& frame = {},
                      std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (frame) frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace LoaderTest
