/*
 * Checks which phases a StateMachine reports to its callback, in what order and in which frame.
 * Calls to play and Dispose report their phases at once, while Update arrives only when the frame
 * driver steps the Dispatcher. The table cases replay short scripts and compare everything the
 * callback saw; the lifecycle tests cover nested plays, destruction and disposal in the middle of
 * a frame. The driver is created before any machine, so the Dispatcher is there for the machine's
 * whole life.
 */
#include "showroom/tools/StateMachine.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DispatcherFrames.h"

namespace {

enum class Page { A = 0, B = 1, C = 2 };

}  // namespace

// Listed out of order on purpose: the machine must still visit 0, 1, 2.
template <>
struct Tools::EnumValues<Page> : Tools::EnumList<Page::C, Page::A, Page::B> {};

namespace {

using StateMachine::Statues;
using Machine = StateMachine::StateMachine<Page>;

// What the callback saw, and in which frame (0: before the first frame).
struct Seen {
    int frame;
    Statues statues;
    Page cur;
    Page from;
    Page go;
    bool operator==(const Seen&) const = default;
};

// Lets GoogleTest print readable entries when the lists differ. It stays in the namespace of Seen
// so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{frame " << s.frame << ", statues " << static_cast<int>(s.statues) << ", cur "
               << static_cast<int>(s.cur) << ", from " << static_cast<int>(s.from) << ", goto "
               << static_cast<int>(s.go) << "}";
}

struct Op {
    // Forget acts on the recording only; the other kinds drive the machine or the frames.
    enum Kind { Play, Frames, Dispose, Forget } kind;
    Page page = Page::A;
    int count = 0;
};
Op play(Page p) { return {Op::Play, p}; }
Op frames(int n) { return {Op::Frames, Page::A, n}; }
const Op dispose{Op::Dispose};
// Drops what was seen so far: the case checks only what follows.
const Op forget{Op::Forget};

struct MachineCase {
    std::string name;
    std::vector<Op> ops;
    std::vector<Seen> expected;
};

constexpr Page A = Page::A, B = Page::B, C = Page::C;
constexpr Statues New = Statues::New, Init = Statues::Init, Start = Statues::Start, Update = Statues::Update,
                  Stop = Statues::Stop, Dispose = Statues::Dispose;

class StateMachinePhases : public testing::TestWithParam<MachineCase> {};

TEST_P(StateMachinePhases, ReachTheCallbackInOrder) {
    TestSupport::DispatcherFrames driver(1.0f / 60.0f);
    std::vector<Seen> seen;
    std::unique_ptr<Machine> machine;
    // The callback reads through the machine pointer, which is still null during construction, so
    // it relies on the constructor reporting nothing. The pointer is declared last and so
    // destroyed first, while the recording and the driver still exist.
    machine = std::make_unique<Machine>([&] {
        seen.push_back({driver.frame(), machine->statues(), machine->stateCur(), machine->stateFrom(), machine->stateGoto()});
    });
    for (const auto& op : GetParam().ops) {
        switch (op.kind) {
            case Op::Play: machine->play(op.page); break;
            case Op::Frames: driver.frames(op.count); break;
            case Op::Dispose: machine->Dispose(); break;
            case Op::Forget: seen.clear(); break;
        }
    }
    // Compares the whole list, so an extra or repeated report fails as surely as a missing one.
    EXPECT_EQ(seen, GetParam().expected);
}

std::vector<MachineCase> machineCases() {
    // In the New and Dispose phases cur walks through the values while from and go stay put. On a
    // change, go is set before Stop is reported, and cur and from move after it: from A to B gives
    // Stop with cur A and go B, then Init and Start with cur B and from A. A state's Init comes
    // only on its first entry, so going back to A reports Stop and Start alone. A play never
    // reports Update itself; the next frame does.
    return {
        {"NothingBeforeTheFirstPlay", {frames(3)}, {}},
        {"FirstPlayReportsNewForEveryValueThenInitAndStart", {play(C)},
         {{0, New, A, A, A}, {0, New, B, A, A}, {0, New, C, A, A}, {0, Init, C, A, C}, {0, Start, C, A, C}}},
        {"FirstPlayOfTheZeroValueIsAFullTransition", {play(A)},
         {{0, New, A, A, A}, {0, New, B, A, A}, {0, New, C, A, A}, {0, Init, A, A, A}, {0, Start, A, A, A}}},
        {"UpdateEveryFrameWhileCurrent", {play(B), forget, frames(3)},
         {{1, Update, B, A, B}, {2, Update, B, A, B}, {3, Update, B, A, B}}},
        {"PlayingTheRunningStateDoesNothing", {play(B), forget, play(B), frames(1)}, {{1, Update, B, A, B}}},
        {"LeavingReportsStopThenInitAndStart", {play(A), forget, play(B)},
         {{0, Stop, A, A, B}, {0, Init, B, A, B}, {0, Start, B, A, B}}},
        {"ReturningToAnEnteredStateSkipsInit", {play(A), play(B), forget, play(A)},
         {{0, Stop, B, A, A}, {0, Start, A, B, A}}},
        {"DisposeVisitsEveryValueAndStopsTheUpdates", {play(B), frames(1), forget, dispose, frames(2)},
         {{1, Dispose, A, A, B}, {1, Dispose, B, A, B}, {1, Dispose, C, A, B}}},
        {"PlayAfterAFrameReportsStopOnce", {play(C), frames(1), forget, play(A), frames(1)},
         {{1, Stop, C, A, A}, {1, Init, A, C, A}, {1, Start, A, C, A}, {2, Update, A, C, A}}},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, StateMachinePhases, testing::ValuesIn(machineCases()),
                         [](const auto& info) { return info.param.name; });

TEST(StateMachineLifecycle, FieldsAfterTransitionsAndDispose) {
    TestSupport::DispatcherFrames driver(0.1f);
    Machine machine([] {});
    EXPECT_EQ(machine.statues(), Statues::New);
    EXPECT_EQ(machine.stateCur(), Page::A);
    machine.play(Page::C);
    machine.play(Page::B);
    // The phase already reads Update once play returns, before any frame has run.
    EXPECT_EQ(machine.statues(), Statues::Update);
    // Holds the states entered so far, here C and B; A was only the initial value and was never
    // played.
    EXPECT_EQ(machine.stateInits().size(), 2u);
    EXPECT_TRUE(machine.stateInits().contains(Page::C));
    machine.Dispose();
    EXPECT_EQ(machine.statues(), Statues::Dispose);
    EXPECT_EQ(machine.stateCur(), Page::C) << "the largest value";
}

// The callback plays B while A's Start is being reported. B's whole transition runs inside that
// call, and when the outer play resumes it must not put the machine back on A or report anything
// more.
TEST(StateMachineLifecycle, PlayFromInsideTheCallbackRunsToItsEndFirst) {
    TestSupport::DispatcherFrames driver(0.1f);
    std::vector<std::pair<Statues, Page>> seen;
    std::unique_ptr<Machine> machine;
    machine = std::make_unique<Machine>([&] {
        seen.emplace_back(machine->statues(), machine->stateCur());
        if (machine->statues() == Statues::Start && machine->stateCur() == Page::A) machine->play(Page::B);
    });
    machine->play(Page::A);
    // Three entries, one for each Page value.
    seen.erase(seen.begin(), seen.begin() + 3);  // the New phase
    const std::vector<std::pair<Statues, Page>> expected{
        {Statues::Init, Page::A}, {Statues::Start, Page::A}, {Statues::Stop, Page::A},
        {Statues::Init, Page::B}, {Statues::Start, Page::B}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(machine->stateCur(), Page::B);
    EXPECT_EQ(machine->statues(), Statues::Update);
    seen.clear();
    // One frame must bring a single Update, for B, showing that the nested play did not leave two
    // updates running.
    driver.frames(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(Statues::Update, Page::B));
}

TEST(StateMachineLifecycle, DestroyedMachineIsNoLongerStepped) {
    TestSupport::DispatcherFrames driver(0.1f);
    int calls = 0;
    auto machine = std::make_unique<Machine>([&] { ++calls; });
    machine->play(Page::B);
    driver.frames(1);
    // Taken before the reset, so a callback made during destruction would fail the test too.
    const int before = calls;
    machine.reset();
    driver.frames(3);
    EXPECT_EQ(calls, before);
}

// Both machines are due an Update in the first frame. The earlier one disposes the later one from
// its own Update, so a frame that still stepped everything it had set out to step would count one
// update here.
TEST(StateMachineLifecycle, MachineDisposedEarlierInTheFrameStaysSilent) {
    TestSupport::DispatcherFrames driver(0.1f);
    int laterUpdates = 0;
    std::unique_ptr<Machine> later;
    Machine earlier([&] {
        if (earlier.statues() == Statues::Update && later) later->Dispose();
    });
    // The null check covers calls made before the pointer is assigned.
    later = std::make_unique<Machine>([&] {
        if (later && later->statues() == Statues::Update) ++laterUpdates;
    });
    earlier.play(Page::A);
    later->play(Page::A);
    driver.frames(2);
    EXPECT_EQ(laterUpdates, 0);
}

}  // namespace
