#pragma once
// The viewer's console: lines read from a stream (stdin) on a thread of their own and handed to the
// main loop, which runs them as script lines. The reader ends at the end of the stream; the thread is
// detached at exit if it still waits for a line.

#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace Showroom::Viewer {

class ViewerConsole {
public:
    // `in` must outlive the console.
    explicit ViewerConsole(std::istream& in);
    ~ViewerConsole();
    ViewerConsole(const ViewerConsole&) = delete;
    ViewerConsole& operator=(const ViewerConsole&) = delete;

    // The next line read, if one arrived.
    std::optional<std::string> poll();
    // The stream has ended and every line was taken.
    bool ended() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace Showroom::Viewer
