// Whether an object still lives at an address is answered from a record of
// constructions and destructions, never by reading the address: a window
// asks it about a target that may have been deleted.
#include "toolkit/FXObject.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define TK_LEAK_CHECKER 1
#endif

namespace {

class TkLive : public FXObject {
    FXDECLARE(TkLive)
public:
    int payload[8] = {};
};

}  // namespace
FXIMPLEMENT(TkLive, FXObject, NULL, 0)

namespace {

// Made before main.
FXObject staticObject;

TEST(LiveObjects, ConstructionEntersDestructionLeaves) {
    EXPECT_TRUE(FXObject::isLive(&staticObject));

    FXObject* heap = new TkLive;
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(heap);
    EXPECT_TRUE(FXObject::isLive(heap));
    delete heap;
    // Asked about the freed address without touching it (ASan would report
    // a read of freed memory).
    EXPECT_FALSE(FXObject::isLive(reinterpret_cast<const void*>(address)));

    {
        FXObject onStack;
        FXObject copy(onStack);
        EXPECT_TRUE(FXObject::isLive(&onStack));
        EXPECT_TRUE(FXObject::isLive(&copy));
        EXPECT_TRUE(FXObject::isLive(&staticObject));
    }
    int plain = 0;
    EXPECT_FALSE(FXObject::isLive(&plain));
    EXPECT_FALSE(FXObject::isLive(NULL));
}

TEST(LiveObjects, ObjectsOfManyThreads) {
    constexpr int threads = 4, each = 500;
    std::vector<std::vector<FXObject*>> made(threads);
    std::atomic<int> ready{0};
    std::atomic<bool> wrong{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < each; ++i) made[t].push_back(i % 2 ? new FXObject : new TkLive);
            ++ready;
            while (ready.load() < threads) std::this_thread::yield();
            // Every thread's objects are alive while all of them ask.
            for (const auto& list : made)
                for (FXObject* o : list)
                    if (!FXObject::isLive(o)) wrong = true;
            ++ready;
            while (ready.load() < 2 * threads) std::this_thread::yield();
            for (FXObject* o : made[t]) delete o;
        });
    for (auto& w : workers) w.join();
    EXPECT_FALSE(wrong.load());
    for (const auto& list : made)
        for (FXObject* o : list) EXPECT_FALSE(FXObject::isLive(o));
}

#ifdef TK_LEAK_CHECKER
// The record of live objects must not hold them reachable: a leaked object
// has to stay visible to the leak checker.
volatile std::uintptr_t hidden = 0;

[[gnu::noinline]] void leakOne() { hidden = ~reinterpret_cast<std::uintptr_t>(new TkLive); }

[[gnu::noinline]] void scrubStack() {
    volatile char scratch[16384];
    for (std::size_t i = 0; i < sizeof scratch; ++i) scratch[i] = 0;
}

TEST(LiveObjects, LeakedObjectStaysVisibleToLeakChecker) {
    leakOne();
    scrubStack();
    EXPECT_TRUE(FXObject::isLive(reinterpret_cast<const void*>(~hidden)));
    EXPECT_NE(__lsan_do_recoverable_leak_check(), 0);
    delete reinterpret_cast<TkLive*>(~hidden);
}
#endif

}  // namespace
