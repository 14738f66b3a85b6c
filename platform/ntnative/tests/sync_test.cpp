// Events and mutants of the stand-in, with real second threads. Every
// thread a row starts is joined before the row ends.

#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace sync_test {

using namespace ntnative;

namespace {

using std::chrono::milliseconds;
using steady = std::chrono::steady_clock;

// The initial state is 0, so the event starts unsignalled. A failed creation is recorded as a test
// failure but does not stop the row.
HANDLE make_event(ULONG type) {
    HANDLE h = nullptr;
    EXPECT_EQ(ZwCreateEvent(&h, EVENT_ALL_ACCESS, nullptr, type, 0), STATUS_SUCCESS);
    return h;
}

// The initial owner argument is 0, so the creating thread does not hold the mutant; a row must
// wait on it before it may release it.
HANDLE make_mutant() {
    HANDLE h = nullptr;
    EXPECT_EQ(ZwCreateMutant(&h, MUTANT_ALL_ACCESS, nullptr, 0), STATUS_SUCCESS);
    return h;
}

NTSTATUS wait_ms(HANDLE h, std::int64_t ms) {
    // A negative timeout is relative and counts 100 ns units, so 50 ms becomes -500000. With 0 ms
    // the wait only polls the object.
    LARGE_INTEGER timeout{-ms * 10000};
    return ZwWaitForSingleObject(h, 0, &timeout);
}

// A generous deadline that ends a hung wait in another thread.
bool wait_until(const std::function<bool()>& done) {
    auto end = steady::now() + std::chrono::seconds(20);
    // The predicate runs in the calling thread about once per millisecond, so whatever it reads
    // must be atomic if another thread writes it.
    while (!done()) {
        if (steady::now() > end) return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

struct row {
    const char* name;
    // The function returns void because the ASSERT macros leave it with a plain return; a failed
    // ASSERT ends the row, not the process.
    std::function<void()> run;
};

const std::vector<row> rows = {
    {"notification_event_releases_every_waiter",
     [] {
         HANDLE e = make_event(NotificationEvent);
         std::atomic<int> woke{0};
         // Declared after e and woke, which the threads capture by reference: on leaving the row
         // the jthread destructors join before those locals go.
         std::vector<std::jthread> waiters;
         for (int i = 0; i < 3; ++i)
             waiters.emplace_back([&] {
                 if (ZwWaitForSingleObject(e, 0, nullptr) == STATUS_WAIT_0) ++woke;
             });
         // Some threads may not have reached their wait yet. That does not matter here, since a
         // notification event stays set and lets late waiters through as well.
         EXPECT_EQ(ZwSetEvent(e, nullptr), STATUS_SUCCESS);
         for (auto& t : waiters) t.join();
         EXPECT_EQ(woke, 3);
         EXPECT_EQ(wait_ms(e, 0), STATUS_WAIT_0);  // still signalled
         // Starting from -1 shows that the call really wrote the old state; 1 means the event was
         // set until this reset.
         LONG previous = -1;
         EXPECT_EQ(ZwResetEvent(e, &previous), STATUS_SUCCESS);
         EXPECT_EQ(previous, 1);
         EXPECT_EQ(wait_ms(e, 0), STATUS_TIMEOUT);
     }},
    {"synchronisation_event_releases_one",
     [] {
         HANDLE e = make_event(SynchronizationEvent);
         std::atomic<int> woke{0};
         std::vector<std::jthread> waiters;
         for (int i = 0; i < 2; ++i)
             waiters.emplace_back([&] {
                 // The wait is bounded at 20 s, so a set that gets lost shows up as a wrong count
                 // instead of a join that hangs.
                 if (wait_ms(e, 20000) == STATUS_WAIT_0) ++woke;
             });
         ZwSetEvent(e, nullptr);
         // The first set must be seen as taken before the second is made: two sets with no wait
         // between them leave the event signalled just once, and one waiter would time out.
         EXPECT_TRUE(wait_until([&] { return woke == 1; }));
         // Gives a second thread that was released by mistake the time to raise the count before
         // it is checked.
         std::this_thread::sleep_for(milliseconds(30));
         EXPECT_EQ(woke, 1);  // the second waiter still waits
         ZwSetEvent(e, nullptr);
         for (auto& t : waiters) t.join();
         EXPECT_EQ(woke, 2);
         EXPECT_EQ(wait_ms(e, 0), STATUS_TIMEOUT);  // each set was taken
     }},
    {"zero_wait_answers_at_once",
     [] {
         HANDLE e = make_event(NotificationEvent);
         EXPECT_EQ(wait_ms(e, 0), STATUS_TIMEOUT);
     }},
    {"timed_wait_lasts_its_time",
     [] {
         HANDLE e = make_event(SynchronizationEvent);
         // The clock is read before the wait begins, so the measured span includes the whole wait
         // and can be checked against the full 50 ms.
         auto start = steady::now();
         EXPECT_EQ(wait_ms(e, 50), STATUS_TIMEOUT);
         EXPECT_GE(steady::now() - start, milliseconds(50));
     }},
    {"wait_without_limit_until_set",
     [] {
         HANDLE e = make_event(SynchronizationEvent);
         std::atomic<bool> waiting{false}, woke{false};
         std::jthread t([&] {
             waiting = true;
             if (ZwWaitForSingleObject(e, 0, nullptr) == STATUS_WAIT_0) woke = true;
         });
         ASSERT_TRUE(wait_until([&] { return waiting.load(); }));
         // The flag only says that the thread is about to wait. The pause lets it get into the
         // call, so that the check below says something about a wait in progress.
         std::this_thread::sleep_for(milliseconds(20));
         EXPECT_FALSE(woke);
         ZwSetEvent(e, nullptr);
         t.join();
         EXPECT_TRUE(woke);
     }},
    {"mutant_taken_twice_needs_two_releases",
     [] {
         HANDLE m = make_mutant();
         ASSERT_EQ(wait_ms(m, 0), STATUS_WAIT_0);
         ASSERT_EQ(wait_ms(m, 0), STATUS_WAIT_0);
         // A free mutant counts 1 and each wait by its owner takes one off: 1, 0, -1. The first
         // release therefore reports -1 and the second 0, after which the count is 1 again and the
         // mutant is free. The preset 1 equals neither answer.
         LONG previous = 1;
         EXPECT_EQ(ZwReleaseMutant(m, &previous), STATUS_SUCCESS);
         EXPECT_EQ(previous, -1);
         NTSTATUS other = 0;
         // The attempt needs another thread, because a wait by the owner would succeed and deepen
         // its hold. Joining the temporary at once makes it safe to read other on the next line.
         std::jthread([&] { other = wait_ms(m, 0); }).join();
         EXPECT_EQ(other, STATUS_TIMEOUT);  // still owned once
         EXPECT_EQ(ZwReleaseMutant(m, &previous), STATUS_SUCCESS);
         EXPECT_EQ(previous, 0);
         std::jthread([&] {
             other = wait_ms(m, 0);
             // The thread gives the mutant back before it ends; otherwise it would end as owner
             // and leave the mutant abandoned, not free.
             ZwReleaseMutant(m, nullptr);
         }).join();
         EXPECT_EQ(other, STATUS_WAIT_0);
         EXPECT_EQ(ZwReleaseMutant(m, nullptr), STATUS_MUTANT_NOT_OWNED);  // free
     }},
    {"mutant_release_by_another_thread_refused",
     [] {
         HANDLE m = make_mutant();
         ASSERT_EQ(wait_ms(m, 0), STATUS_WAIT_0);
         NTSTATUS other = 0;
         // The same handle is used in both threads, so the refusal can only come from ownership,
         // which belongs to the thread that waited.
         std::jthread([&] { other = ZwReleaseMutant(m, nullptr); }).join();
         EXPECT_EQ(other, STATUS_MUTANT_NOT_OWNED);
         // The refused call must have left the owner's hold as it was, so one release by this
         // thread still succeeds.
         EXPECT_EQ(ZwReleaseMutant(m, nullptr), STATUS_SUCCESS);
     }},
    {"creation_logged_with_access",
     [] {
         HANDLE e = make_event(NotificationEvent);
         HANDLE m = make_mutant();
         char line[96];
         // The log is read after both creations, as this is a copy of the file at that moment. A
         // log that cannot be opened gives an empty text, and the searches below then fail.
         std::string log = [] {
             std::FILE* f = std::fopen(events_path().c_str(), "rb");
             std::string text;
             if (!f) return text;
             char buffer[4096];
             size_t n;
             while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
             std::fclose(f);
             return text;
         }();
         // The access figures are the values of EVENT_ALL_ACCESS and MUTANT_ALL_ACCESS that the
         // two helpers ask for. The search is for a substring, so the log line may carry more
         // before or after it.
         std::snprintf(line, sizeof line, "EVENT 0x%lX access=0x001F0003 type=notification",
                       static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(e)));
         EXPECT_NE(log.find(line), std::string::npos) << log;
         std::snprintf(line, sizeof line, "MUTANT 0x%lX access=0x001F0001",
                       static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(m)));
         EXPECT_NE(log.find(line), std::string::npos) << log;
     }},
    {"wrong_handles_refused",
     [] {
         HANDLE e = make_event(NotificationEvent);
         HANDLE m = make_mutant();
         // Both handles are open here, so the refusal is about the kind of object; after ZwClose
         // it is about a handle that no longer names one.
         EXPECT_EQ(ZwReleaseMutant(e, nullptr), STATUS_INVALID_HANDLE);
         EXPECT_EQ(ZwSetEvent(m, nullptr), STATUS_INVALID_HANDLE);
         ZwClose(e);
         EXPECT_EQ(ZwSetEvent(e, nullptr), STATUS_INVALID_HANDLE);
         EXPECT_EQ(ZwWaitForSingleObject(e, 0, nullptr), STATUS_INVALID_HANDLE);
     }},
};

class NtNativeSync : public ::testing::TestWithParam<row> {};

TEST_P(NtNativeSync, Behaves) {
    test_root root;
    GetParam().run();
}

// The row name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, NtNativeSync, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace sync_test
