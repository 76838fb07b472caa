/*
 * Checks in which frame, and in which order, Dispatcher runs queued actions and per-frame
 * callbacks. Most cases are rows of a table: a row's arrange function queues work in a fresh
 * DispatcherWorld, the shared test body registers the probes and steps the world, and the recorded
 * trace is compared with the expected one. A trace entry is the frame number and a name, so 2:b
 * means that b ran in the second frame. The tests after the table cover callback identity,
 * removal, and what happens when targets or the dispatcher itself are destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "showroom/tools/Anim.h"
#include "tests/dispatcher/DispatcherWorld.h"

namespace DispatcherTest {
namespace {

using Tools::Callback;
using Tools::Dispatcher;

// A per-frame callback target; its behaviour on each run is set by the case.
struct Probe {
    DispatcherWorld* world = nullptr;
    std::string name;
    // Receives the probe as an argument, so a case can reach its callback and its world without
    // capturing the address of a probe that may still move inside the vector.
    std::function<void(Probe&)> onRun;
    // Registered by the test before the first frame; otherwise the case registers it itself.
    bool registerFirst = true;
    // Records before calling onRun, so a run that throws or removes its own callback still appears
    // in the trace.
    void tick() {
        world->record(name);
        if (onRun) {
            onRun(*this);
        }
    }
    // Builds a new Callback on each call. Removal still works because equality goes by target and
    // operation. The callback holds this probe's address, so the probe must not move while it is
    // registered.
    Callback callback() { return Callback(this, &Probe::tick); }
};

// A component with the default execution order, made before the dispatcher's object in hierarchy order.
struct RecordingComponent : Platform::Component {
    // Must be set right after addComponent, because update() uses it without a check.
    DispatcherWorld* world = nullptr;
    void update() override { world->record("component"); }
};

struct StepCase {
    const char* name;
    // Queues and registers what the case needs; may make objects in the world's scene.
    std::function<void(DispatcherWorld&, std::vector<Probe>&)> arrange;
    // Often one more than the work needs, so that an action which ran again or too late would show
    // up in the trace.
    int frames;
    std::vector<std::string> expected;
    std::size_t errors = 0;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// The lambdas run inside a test, after its world exists; building the table queues nothing. Probes
// written with three values keep registerFirst at true.
const std::vector<StepCase> stepCases = {
    {"sequentialQueueRunsOnePerFrame",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         Dispatcher::BeginInvokeQueue(w.recorder("a"));
         Dispatcher::BeginInvokeQueue(w.recorder("b"));
         Dispatcher::BeginInvokeQueue(w.recorder("c"));
     },
     4, {"1:a", "2:b", "3:c"}},
    {"plainActionQueuedByAPlainActionRunsNextFrame",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         // The inner action joins the queue while that queue is being run. It must wait for frame
         // 2, so an action that keeps queueing itself cannot hold a frame forever.
         Dispatcher::BeginInvoke([&w] {
             w.record("first");
             Dispatcher::BeginInvoke(w.recorder("second"));
         });
     },
     3, {"1:first", "2:second"}},
    {"keyedActionQueuedByAKeyedActionRunsNextFrame",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         auto* target = w.scene.createObject("target");
         Dispatcher::BeginInvokeWithObj(target, [&w, target](std::int32_t) {
             w.record("first");
             Dispatcher::BeginInvokeWithObj(target, [&w](std::int32_t) { w.record("second"); });
         });
     },
     3, {"1:first", "2:second"}},
    {"sequentialActionMayQueueTheNextOne",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         Dispatcher::BeginInvokeQueue([&w] {
             w.record("a");
             Dispatcher::BeginInvokeQueue(w.recorder("b"));
         });
     },
     3, {"1:a", "2:b"}},
    {"oneFrameRunsCallbacksThenSequentialThenPlainThenKeyed",
     [](DispatcherWorld& w, std::vector<Probe>& probes) {
         auto* target = w.scene.createObject("target");
         // Queued in the reverse of the expected order, so the trace shows the fixed order of the
         // queues and not the order in which the work arrived.
         Dispatcher::BeginInvokeWithObj(target, [&w](std::int32_t) { w.record("keyed"); });
         Dispatcher::BeginInvoke(w.recorder("plain"));
         Dispatcher::BeginInvokeQueue(w.recorder("sequential"));
         probes.push_back({&w, "callback", {}});
     },
     1, {"1:callback", "1:sequential", "1:plain", "1:keyed"}},
    {"dispatcherRunsBeforeOtherComponents",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         // Put the dispatcher after the other component in hierarchy order.
         w.scene.destroy(w.dispatcherObject);
         // This component comes first in the hierarchy, so hierarchy order alone would give
         // component before plain. The expected trace is the opposite, which shows that execution
         // order decides.
         w.scene.createObject("first")->addComponent<RecordingComponent>()->world = &w;
         w.scene.createObject("Dispatcher")->addComponent<Dispatcher>();
         Dispatcher::BeginInvoke(w.recorder("plain"));
     },
     1, {"1:plain", "1:component"}},
    {"keyedActionForAReplacedCarDoesNothing",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         // The work tests the car that is current when it runs, as a command's work does.
         auto current = std::make_shared<Platform::Ref<Platform::SceneObject>>();
         auto* carA = w.scene.createObject("carA");
         *current = carA;
         // The holder is captured by value as a shared pointer because arrange has returned by the
         // time the actions run. Both actions then see carB in it: forA brings the code of carA,
         // fails the check and records nothing, while forB brings the matching code.
         auto work = [&w, current](std::string name) {
             return [&w, current, name](std::int32_t code) {
                 if (Dispatcher::CheckWithObj(*current, code)) {
                     w.record(name);
                 }
             };
         };
         Dispatcher::BeginInvokeWithObj(carA, work("forA"));
         w.scene.destroy(carA);
         auto* carB = w.scene.createObject("carB");
         *current = carB;
         Dispatcher::BeginInvokeWithObj(carB, work("forB"));
     },
     1, {"1:forB"}},
    {"keyedActionForADestroyedObjectDoesNothing",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         auto* target = w.scene.createObject("target");
         Platform::Ref<Platform::SceneObject> ref(target);
         Dispatcher::BeginInvokeWithObj(target, [&w, ref](std::int32_t code) {
             // Records an entry in both outcomes, which proves that the action itself is still
             // called after its target is destroyed and that the check is what turns the work
             // away.
             w.record(Dispatcher::CheckWithObj(ref, code) ? "ran" : "skipped");
         });
         w.scene.destroy(target);
     },
     1, {"1:skipped"}},
    {"keyedActionReceivesTheCodeTakenWhenQueued",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         auto* target = w.scene.createObject("target");
         const auto expected = static_cast<std::int32_t>(target->instanceId());
         Dispatcher::BeginInvokeWithObj(target, [&w, expected, target](std::int32_t code) {
             w.record(code == expected && Dispatcher::CheckWithObj(target, code) ? "ownCode" : "wrongCode");
             // The target is alive here, so a refusal can come only from the code: being alive is
             // not enough to pass the check.
             w.record(Dispatcher::CheckWithObj(target, code + 1) ? "otherCodeAccepted" : "otherCodeRefused");
         });
     },
     1, {"1:ownCode", "1:otherCodeRefused"}},
    {"keyedEntryWithoutActionIsSkipped",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         auto* target = w.scene.createObject("target");
         // An empty action must neither raise an error nor keep the entry behind it from running
         // in the same frame.
         Dispatcher::BeginInvokeWithObj(target, nullptr);
         Dispatcher::BeginInvokeWithObj(target, [&w](std::int32_t) { w.record("after"); });
     },
     1, {"1:after"}},
    {"keyedWorkWithoutTargetIsRefused",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         // Nothing may run in either of the two frames, and the refusal must leave exactly one
         // error.
         Dispatcher::BeginInvokeWithObj(nullptr, [&w](std::int32_t) { w.record("ran"); });
     },
     2, {}, 1},
    {"callbackRemovingItselfAndALaterOneEndsTheLaterOneAtOnce",
     [](DispatcherWorld& w, std::vector<Probe>& probes) {
         probes.reserve(2);
         // The lambda looks up probes[1] when it runs, since the second probe does not exist yet
         // at this point. The vector belongs to the test body and so outlives arrange.
         probes.push_back({&w, "x", [&probes](Probe& self) {
                               Dispatcher::removeUpdateCallback(self.callback());
                               // The second probe is registered and due later in this same frame.
                               // Its removal has to act on the run already under way, not just
                               // from the next frame on.
                               Dispatcher::removeUpdateCallback(probes[1].callback());
                           }});
         probes.push_back({&w, "y", {}});
     },
     3, {"1:x"}},
    {"callbackAddedDuringTheRunStartsNextFrame",
     [](DispatcherWorld& w, std::vector<Probe>& probes) {
         probes.reserve(2);
         probes.push_back({&w, "x", [&probes](Probe& self) {
                               // Without this test the second run would add the late probe once
                               // more.
                               if (self.world->frame == 1) {
                                   Dispatcher::addUpdateCallback(probes[1].callback());
                               }
                           }});
         // The false keeps the test body from registering this probe, so that the first one can do
         // it in the middle of a run.
         probes.push_back({&w, "late", {}, false});
     },
     2, {"1:x", "2:x", "2:late"}},
    {"failingActionEndsTheStepAndTheRestRunsNextFrameInOrder",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         auto* target = w.scene.createObject("target");
         Dispatcher::BeginInvoke(w.recorder("a"));
         Dispatcher::BeginInvoke([&w] {
             w.record("fails");
             // The exception ends frame 1, so c and even the keyed action in its separate queue
             // wait for frame 2. The failed action has already left its queue: there is no
             // 2:fails.
             throw std::runtime_error("broken work");
         });
         Dispatcher::BeginInvoke(w.recorder("c"));
         Dispatcher::BeginInvokeWithObj(target, [&w](std::int32_t) { w.record("keyed"); });
     },
     3, {"1:a", "1:fails", "2:c", "2:keyed"}, 1},
    {"failingCallbackEndsTheStep",
     [](DispatcherWorld& w, std::vector<Probe>& probes) {
         probes.push_back({&w, "cb", [](Probe& self) {
                               // Throws in frame 1 only. The entry 2:cb shows that a callback
                               // stays registered after it has thrown, and the two queues, which
                               // come after the callbacks in a step, lose nothing.
                               if (self.world->frame == 1) {
                                   throw std::runtime_error("broken callback");
                               }
                           }});
         Dispatcher::BeginInvokeQueue(w.recorder("sequential"));
         Dispatcher::BeginInvoke(w.recorder("plain"));
     },
     2, {"1:cb", "2:cb", "2:sequential", "2:plain"}, 1},
    {"failingSequentialActionIsGoneAndTheNextWaitsItsTurn",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         Dispatcher::BeginInvokeQueue([&w] {
             w.record("fails");
             // Throws an int, so the error must be recorded for a type that does not derive from
             // std::exception too.
             throw 42;
         });
         Dispatcher::BeginInvokeQueue(w.recorder("next"));
         Dispatcher::BeginInvoke(w.recorder("plain"));
     },
     3, {"1:fails", "2:next", "2:plain"}, 1},
    // A frame mark (the module sets one when a frame samples its input) holds back what arrives after it,
    // in every queue, until the next frame; what waited before it runs as usual.
    {"aFrameMarkHoldsBackWhatIsQueuedAfterIt",
     [](DispatcherWorld& w, std::vector<Probe>&) {
         auto* target = w.scene.createObject("target");
         Dispatcher::BeginInvoke(w.recorder("before"));
         Dispatcher::markFrame();
         Dispatcher::BeginInvokeQueue(w.recorder("sequentialAfter"));
         Dispatcher::BeginInvoke(w.recorder("plainAfter"));
         Dispatcher::BeginInvokeWithObj(target, [&w](std::int32_t) { w.record("keyedAfter"); });
     },
     2, {"1:before", "2:sequentialAfter", "2:plainAfter", "2:keyedAfter"}},
};

class DispatcherStep : public testing::TestWithParam<StepCase> {};

TEST_P(DispatcherStep, RunsWhatWasQueuedInItsFrame) {
    const StepCase& c = GetParam();
    DispatcherWorld world;
    std::vector<Probe> probes;
    c.arrange(world, probes);
    // Registration waits until arrange has added its last probe, because callbacks hold the
    // probes' addresses and a growing vector would move them.
    for (auto& probe : probes) {
        if (probe.registerFirst) {
            Dispatcher::addUpdateCallback(probe.callback());
        }
    }

    world.step(c.frames);

    EXPECT_EQ(world.trace, c.expected);
    EXPECT_EQ(world.errors.size(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, DispatcherStep, testing::ValuesIn(stepCases),
                         [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// A tween freed by an earlier callback of the same step (its owner went away) is not called: under
// AddressSanitizer a call would be a use after free.
TEST(Dispatcher, ATweenFreedByAnEarlierCallbackOfTheSameStepIsNotCalled) {
    DispatcherWorld world;
    auto tween = std::make_unique<Tools::Anim>([&world](Tools::Anim&) { world.record("tween"); }, 1.0f);
    Probe owner{&world, "owner", [&tween](Probe&) { tween.reset(); }};
    // Added before setProgress is called on the tween, so that the owner's callback comes first in
    // the step and frees the tween before its turn.
    Dispatcher::addUpdateCallback(owner.callback());
    tween->setProgress(1.0f, true);
    world.step();
    EXPECT_EQ(world.trace, std::vector<std::string>{"1:owner"});
    // The owner is destroyed before the world, so its callback, which holds its address, is taken
    // out first.
    Dispatcher::removeUpdateCallback(owner.callback());
}

// Destroyed objects wait for the end of the frame, so a raw pointer still reaches one: its liveness decides.
TEST(Dispatcher, CheckWithObjIsFalseForAnObjectDestroyedEarlierInTheFrame) {
    DispatcherWorld world;
    auto* target = world.scene.createObject("target");
    // Taken while the object is alive and used for both checks, so the destruction is the only
    // thing that differs between them.
    const auto code = Dispatcher::identityCode(*target);
    EXPECT_TRUE(Dispatcher::CheckWithObj(target, code));
    world.scene.destroy(target);
    EXPECT_FALSE(Dispatcher::CheckWithObj(target, code));
}

TEST(Dispatcher, CheckWithObjIsFalseForNull) {
    // A code of 0 must not count as a match for no object, whether that comes as nullptr or as an
    // empty Ref.
    EXPECT_FALSE(Dispatcher::CheckWithObj(nullptr, 0));
    EXPECT_FALSE(Dispatcher::CheckWithObj(Platform::Ref<Platform::SceneObject>(), 0));
}

// Registrations are counted, not merged: two of them give two runs in frame 1, one removal leaves
// a single run in frame 2, and the next leaves none in frame 3. The extra removal finds nothing
// and has no effect.
TEST(Dispatcher, RemovingACallbackRegisteredTwiceLeavesOne) {
    DispatcherWorld world;
    Probe probe{&world, "x", {}};
    Dispatcher::addUpdateCallback(probe.callback());
    Dispatcher::addUpdateCallback(probe.callback());
    world.step();
    Dispatcher::removeUpdateCallback(probe.callback());
    world.step();
    Dispatcher::removeUpdateCallback(probe.callback());
    Dispatcher::removeUpdateCallback(probe.callback());
    world.step();
    EXPECT_EQ(world.trace, (std::vector<std::string>{"1:x", "1:x", "2:x"}));
}

TEST(Dispatcher, RemovalMatchesTargetAndOperationTogether) {
    DispatcherWorld world;
    struct Twin {
        DispatcherWorld* world;
        std::string name;
        void tick() { world->record(name + ".tick"); }
        void tock() { world->record(name + ".tock"); }
    };
    Twin a{&world, "a"};
    Twin b{&world, "b"};
    Dispatcher::addUpdateCallback(Callback(&a, &Twin::tick));
    Dispatcher::addUpdateCallback(Callback(&a, &Twin::tock));
    Dispatcher::addUpdateCallback(Callback(&b, &Twin::tick));
    // Both b and tock occur among the registered callbacks, but not together, so this removal must
    // match nothing.
    Dispatcher::removeUpdateCallback(Callback(&b, &Twin::tock));
    Dispatcher::removeUpdateCallback(Callback(&a, &Twin::tick));
    world.step();
    EXPECT_EQ(world.trace, (std::vector<std::string>{"1:a.tock", "1:b.tick"}));
}

void freeTick() {}

// Adding and removing are given separately built callbacks, so removal depends on this equality.
// It has to hold for member, const member and free functions, and an empty Callback must test as
// false.
TEST(Callback, IdentityIsTargetAndOperation) {
    struct Target {
        void f() {}
        void g() {}
        void h() const {}
    };
    Target one;
    Target two;
    EXPECT_EQ(Callback(&one, &Target::f), Callback(&one, &Target::f));
    EXPECT_FALSE(Callback(&one, &Target::f) == Callback(&one, &Target::g));
    EXPECT_FALSE(Callback(&one, &Target::f) == Callback(&two, &Target::f));
    EXPECT_EQ(Callback(static_cast<const Target*>(&one), &Target::h),
              Callback(static_cast<const Target*>(&one), &Target::h));
    EXPECT_EQ(Callback(&freeTick), Callback(&freeTick));
    EXPECT_FALSE(Callback(&freeTick) == Callback(&one, &Target::f));
    EXPECT_FALSE(static_cast<bool>(Callback()));
}

TEST(Dispatcher, DestroyingTheComponentDropsEverythingUnrun) {
    auto world = std::make_unique<DispatcherWorld>();
    Probe probe{world.get(), "callback", {}};
    auto* target = world->scene.createObject("target");
    Dispatcher::addUpdateCallback(probe.callback());
    Dispatcher::BeginInvokeQueue(world->recorder("sequential"));
    Dispatcher::BeginInvoke(world->recorder("plain"));
    Dispatcher::BeginInvokeWithObj(target, [&world](std::int32_t) { world->record("keyed"); });

    // Takes the callback and all three queues with it. The final trace also proves that none of
    // this work returns once a new dispatcher exists.
    world->scene.destroy(world->dispatcherObject);
    world->step(2);
    EXPECT_TRUE(world->trace.empty());

    // Work queued while no dispatcher exists waits for the next one.
    Dispatcher::BeginInvoke(world->recorder("later"));
    world->step();
    world->scene.createObject("Dispatcher")->addComponent<Dispatcher>();
    world->step();
    // Frames are counted without a dispatcher too: two steps after the destruction, one with the
    // new work waiting, then the fourth, in which the new component runs it.
    EXPECT_EQ(world->trace, std::vector<std::string>{"4:later"});
}

}  // namespace
}  // namespace DispatcherTest
