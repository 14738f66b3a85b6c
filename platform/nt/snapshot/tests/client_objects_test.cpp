// The snapshot client's lower layer against the stand-in: lists, handles,
// the device with its requests, shared buffers and driver ids. The device
// is the stand-in's scripted test device under the driver's name. Threads a
// test starts are joined before it ends.

#include "platform/nt/snapshot/driver_address.h"
#include "platform/nt/snapshot/driver_requests.h"
#include "platform/nt/snapshot/kbuffer.h"
#include "platform/nt/snapshot/kdevice.h"
#include "platform/nt/snapshot/kmemory.h"
#include "platform/nt/snapshot/kobj_list.h"
#include "platform/ntnative/test_device.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace snapshot;
using ntnative::test_answer;

namespace {

using steady = std::chrono::steady_clock;

// A generous deadline that ends a hung wait.
bool wait_until(const std::function<bool()>& done) {
    // The deadline is fixed before the first check, so the polls share one budget of 20 seconds.
    // The condition is tested before the clock, so one that already holds returns true without a
    // sleep.
    auto end = steady::now() + std::chrono::seconds(20);
    while (!done()) {
        if (steady::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Adds one to the test's own counter when it is destroyed, which shows whether a list or a plain
// delete really ended the object. It keeps a reference, so the counter has to outlive the object.
class counted : public kobj {
public:
    counted(ULONG kind, int& gone) : kobj(kind), gone_(gone) {}
    ~counted() override { ++gone_; }

private:
    int& gone_;
};

// One memory request as the driver saw it: the function and its data.
struct memory_call {
    ULONG function;
    // A copy, because the driver answers into the same words and the client's block may be gone
    // when the test looks.
    std::vector<ULONG> words;
};

// The driver's answers to memory requests: ids for registrations (77) and
// for mutants (55) and events (66).
class memory_driver {
public:
    test_answer answer(ULONG code, void* in, ULONG length) {
        // Other requests get the default answer and are not recorded, so the call counts in the
        // tests cover memory requests alone.
        if (code != control_memory_request || length != sizeof(memory_request_block)) return {};
        memory_request_block block;
        std::memcpy(&block, in, sizeof block);
        // The block carries the data's address as a 32-bit number; driver_memory turns it back
        // into a pointer, or null when the driver cannot reach that memory.
        auto* data = static_cast<ULONG*>(driver_memory(block.data_address));
        if (!data) return {STATUS_INVALID_PARAMETER, 0, STATUS_SUCCESS, {}};
        // Recorded before the answers below are written, so the words show what the client sent.
        // The length is in bytes: a block of 12 gives three words.
        calls.push_back({block.function, std::vector<ULONG>(data, data + block.data_length / 4)});
        // A registration takes its id back in the third word, after address and size; mutants and
        // events take theirs in the second, after the handle.
        if (block.function == memory_register) data[2] = 77;
        if (block.function == memory_mutant_id) data[1] = 55;
        if (block.function == memory_event_id) data[1] = 66;
        return {};
    }
    std::vector<memory_call> calls;
};

// The device's callback looks up script_ on each request, so a test can install its script after
// SetUp. Without one, requests get the default answer, which succeeds. The client is created but
// left closed, and each test that needs the driver opens it.
class SnapshotClientObjects : public ::testing::Test {
protected:
    void SetUp() override {
        device_ = std::make_unique<ntnative::test_device>(
            u"\\Device\\kortvel", [this](ULONG code, void* in, ULONG length) {
                return script_ ? script_(code, in, length) : test_answer{};
            });
        NTSTATUS status;
        client_ = kdevice::create("kortvel", status);
        ASSERT_NE(client_, nullptr);
        ASSERT_EQ(status, STATUS_SUCCESS);
    }
    void TearDown() override {
        // The device is joined while the client still exists, so the client is not deleted ahead
        // of it.
        device_->join();
        // DeviceOpensAndClosesOnce deletes the client itself and leaves null here, for which
        // delete does nothing.
        delete client_;
    }

    ntnative::test_root root_;
    std::unique_ptr<ntnative::test_device> device_;
    ntnative::test_device::script script_;
    kdevice* client_ = nullptr;
};

TEST_F(SnapshotClientObjects, ListsOwnTheirObjects) {
    int gone = 0;
    kobj_list a, b;
    auto* o = new counted(kind_disk, gone);
    a.add(o);
    // The second add has to change nothing: the object stays with its first owner and must be
    // removed there before another list can take it.
    b.add(o);  // has an owner already
    EXPECT_EQ(o->owner(), &a);
    EXPECT_EQ(a.count(), 1u);
    EXPECT_EQ(b.count(), 0u);
    a.remove(o);
    EXPECT_EQ(o->owner(), nullptr);
    EXPECT_EQ(a.count(), 0u);
    b.add(o);
    EXPECT_EQ(o->owner(), &b);

    for (int i = 0; i < 4; ++i) a.add(new counted(kind_volume, gone));
    kobj* second = kobj_list::next(a.first());
    delete second;  // leaves its list on the way
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(a.count(), 3u);
    // Three of the four volumes are left, so the counter goes from 1 to 4. The disk object belongs
    // to the other list and must survive this.
    a.delete_all();
    EXPECT_EQ(gone, 4);
    EXPECT_EQ(a.count(), 0u);
    EXPECT_EQ(a.first(), nullptr);
    delete o;
    EXPECT_EQ(b.count(), 0u);
}

TEST_F(SnapshotClientObjects, ListChangesWaitForTheLock) {
    int gone = 0;
    kobj_list list;
    ASSERT_EQ(list.create_lock(client_), STATUS_SUCCESS);
    auto* o = new counted(kind_disk, gone);
    std::atomic<bool> held{false}, let_go{false}, added{false};
    // A mutant belongs to the thread that waited for it, so the same thread has to release it. The
    // holder therefore stays inside its function until let_go is set.
    std::jthread holder([&] {
        list.lock()->wait(wait_forever);
        held = true;
        wait_until([&] { return let_go.load(); });
        list.lock()->release();
    });
    ASSERT_TRUE(wait_until([&] { return held.load(); }));
    std::jthread adder([&] {
        list.add(o);
        added = true;
    });
    // Gives the adder time to reach the lock. If it is slow to start, the checks below still pass,
    // so the delay cannot make the test fail by chance.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(added);
    // The count is read while the holder has the lock, so count() must not wait for it: let_go is
    // set only afterwards, and the holder would keep the lock until its 20 seconds ran out.
    EXPECT_EQ(list.count(), 0u);
    let_go = true;
    holder.join();
    adder.join();
    EXPECT_TRUE(added);
    EXPECT_EQ(list.count(), 1u);
}

TEST_F(SnapshotClientObjects, StaleAndForeignHandlesAreRefused) {
    int gone = 0;
    auto* disk = new counted(kind_disk, gone);
    // Taken while the object lives, as the handle is needed after the deletion.
    const khandle disk_handle = disk->handle();
    kobj* found = nullptr;
    ASSERT_EQ(kobj_find(disk_handle, kind_disk, found), STATUS_SUCCESS);
    EXPECT_EQ(found, disk);
    delete disk;
    // The freed slot is reused at once by an object of the same kind.
    auto* volume = new counted(kind_disk, gone);
    // Kind 0 asks for an object of any kind, so the last row is refused for its handle alone. The
    // first row is the hard one: slot and kind both match the new object, and the old handle must
    // still fail.
    const struct {
        const char* what;
        khandle h;
        ULONG kind;
    } rows[] = {
        {"released object", disk_handle, kind_disk},
        {"another kind", volume->handle(), kind_volume},
        {"none", 0, kind_disk},
        {"made up", 0x12345678, kind_disk},
        {"made up, any kind", 0xFFFFFFFF, 0},
    };
    for (const auto& r : rows) {
        // A pointer that is neither null nor valid shows that a failed search writes null, and
        // does not just leave the caller's variable alone.
        found = reinterpret_cast<kobj*>(1);
        EXPECT_EQ(kobj_find(r.h, r.kind, found), STATUS_INVALID_HANDLE) << r.what;
        EXPECT_EQ(found, nullptr) << r.what;
    }
    EXPECT_EQ(kobj_find(volume->handle(), kind_disk, found), STATUS_SUCCESS);
    delete volume;
}

TEST_F(SnapshotClientObjects, DeviceOpensAndClosesOnce) {
    EXPECT_EQ(kdevice::current(), client_);
    NTSTATUS status;
    kdevice* another = kdevice::create("kortvel", status);
    ASSERT_NE(another, nullptr);
    EXPECT_EQ(kdevice::current(), client_);  // the first device stays the client
    delete another;
    EXPECT_EQ(kdevice::current(), client_);
    // Created but not opened yet, so both the close and the request have to be refused by the
    // client itself.
    EXPECT_EQ(client_->close(), STATUS_DEVICE_NOT_OPEN);
    ULONG word = 0;
    EXPECT_EQ(client_->request(1, &word, sizeof word), STATUS_DEVICE_NOT_OPEN);
    ASSERT_EQ(client_->open(), STATUS_SUCCESS);
    EXPECT_EQ(client_->open(), STATUS_DEVICE_ALREADY_OPEN);
    EXPECT_EQ(client_->request(1, &word, sizeof word), STATUS_SUCCESS);  // the first handle still works
    EXPECT_EQ(client_->close(), STATUS_SUCCESS);
    EXPECT_EQ(client_->close(), STATUS_DEVICE_NOT_OPEN);
    // The options are 0, so the handle is not opened for synchronous I/O. A request may come back
    // pending, and the client has to wait for its end itself.
    EXPECT_NE(root_.events().find("OPEN \\Device\\kortvel access=0xC0000000 attributes=0x0 share=0x3 "
                                  "disposition=1 options=0x0\n"),
              std::string::npos)
        << root_.events();
    // The refused second open must not have reached the system, nor the calls on the closed
    // device.
    EXPECT_EQ(ntnative::calls("ZwCreateFile"), 1u);

    // Destroying an open client closes its handle and leaves no current client.
    ASSERT_EQ(client_->open(), STATUS_SUCCESS);
    // The explicit close above has been counted already, so the deletion is measured from here. It
    // may close other handles too, hence at least one more.
    const unsigned long closes = ntnative::calls("ZwClose");
    delete client_;
    client_ = nullptr;
    EXPECT_EQ(kdevice::current(), nullptr);
    EXPECT_GE(ntnative::calls("ZwClose"), closes + 1);
}

TEST_F(SnapshotClientObjects, RequestsCarryTheirBlock) {
    ASSERT_EQ(client_->open(), STATUS_SUCCESS);
    ULONG data[3] = {5, 6, 0};
    // Any field that differs from what is expected gives STATUS_INVALID_PARAMETER, which then
    // shows up as the result of the request below.
    script_ = [&](ULONG code, void* in, ULONG length) -> test_answer {
        if (code != control_request || length != sizeof(request_block))
            return {STATUS_INVALID_PARAMETER, 0, STATUS_SUCCESS, {}};
        request_block block;
        std::memcpy(&block, in, sizeof block);
        auto* d = static_cast<ULONG*>(driver_memory(block.data_address));
        // Three words make 12 bytes. Comparing the address with the test's own array shows that
        // the client hands over the caller's block and not a copy, so the sum 5 + 6 = 11 arrives
        // in data[2].
        if (block.function != 104 || block.data_length != 12 || d != data || block.output_length ||
            block.output_address || block.reserved)
            return {STATUS_INVALID_PARAMETER, 0, STATUS_SUCCESS, {}};
        d[2] = d[0] + d[1];  // the driver writes the data block
        return {};
    };
    EXPECT_EQ(client_->request(104, data, sizeof data), STATUS_SUCCESS);
    EXPECT_EQ(data[2], 11u);
}

TEST_F(SnapshotClientObjects, PendingRequestEndsWithTheCompletedStatus) {
    ASSERT_EQ(client_->open(), STATUS_SUCCESS);
    // The call returns STATUS_PENDING and the completion brings the error. STATUS_PENDING counts
    // as a success code, so a client that returned it without waiting would hide the failure.
    script_ = [](ULONG, void*, ULONG) { return test_answer{STATUS_PENDING, 20, STATUS_IO_DEVICE_ERROR, {}}; };
    ULONG word = 0;
    EXPECT_EQ(client_->request(3, &word, sizeof word), STATUS_IO_DEVICE_ERROR);
}

TEST_F(SnapshotClientObjects, SecondRequestWaitsForTheFirst) {
    ASSERT_EQ(client_->open(), STATUS_SUCCESS);
    std::atomic<bool> first_completed{false};
    std::atomic<int> arrivals{0};
    std::atomic<bool> second_saw_first_completed{false};
    script_ = [&](ULONG, void*, ULONG) {
        // The increment yields the old value, so just the first arrival sees 0 and is left
        // pending; later ones are answered at once.
        if (arrivals++ == 0) {
            test_answer a{STATUS_PENDING, 200, STATUS_SUCCESS, {}};
            a.before_completion = [&] { first_completed = true; };
            return a;
        }
        // Sampled at the moment the second request arrives. Had the client let it through while
        // the first was pending, the flag would still be false.
        second_saw_first_completed = first_completed.load();
        return test_answer{};
    };
    // Start values that are not success, so a thread that stored no result cannot pass the checks.
    NTSTATUS first = -1, second = -1;
    ULONG a = 0, b = 0;
    std::jthread one([&] { first = client_->request(3, &a, sizeof a); });
    // The second thread starts once the first request is with the driver, which fixes their order.
    ASSERT_TRUE(wait_until([&] { return arrivals.load() == 1; }));
    std::jthread two([&] { second = client_->request(4, &b, sizeof b); });
    // Both statuses are plain variables, so they may be read only after the joins.
    one.join();
    two.join();
    EXPECT_EQ(first, STATUS_SUCCESS);
    EXPECT_EQ(second, STATUS_SUCCESS);
    EXPECT_TRUE(second_saw_first_completed);
}

TEST_F(SnapshotClientObjects, SharedBuffersAndDriverIds) {
    ASSERT_EQ(client_->open(), STATUS_SUCCESS);
    memory_driver driver;
    script_ = [&](ULONG code, void* in, ULONG length) { return driver.answer(code, in, length); };

    NTSTATUS status;
    // Null is passed in place of the client, yet the registration must reach the script, so the
    // buffer has to find the current client.
    kbuffer* buffer = kbuffer::create(nullptr, 4096, status);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(status, STATUS_SUCCESS);
    EXPECT_EQ(buffer->driver_id(), 77u);
    ASSERT_EQ(driver.calls.size(), 1u);
    EXPECT_EQ(driver.calls[0].function, memory_register);
    ASSERT_EQ(driver.calls[0].words.size(), 3u);
    EXPECT_EQ(driver_memory(driver.calls[0].words[0]), buffer->memory());
    EXPECT_EQ(driver.calls[0].words[1], 4096u);

    // A resize detaches the old memory and attaches the new under the same id, 77, so ids already
    // given to the driver stay good. That makes two more calls, three in all.
    ASSERT_EQ(buffer->resize(8192), STATUS_SUCCESS);
    ASSERT_EQ(driver.calls.size(), 3u);
    EXPECT_EQ(driver.calls[1].function, memory_detach);
    EXPECT_EQ(driver.calls[1].words[2], 77u);
    EXPECT_EQ(driver.calls[2].function, memory_attach);
    EXPECT_EQ(driver_memory(driver.calls[2].words[0]), buffer->memory());
    EXPECT_EQ(driver.calls[2].words[1], 8192u);
    EXPECT_EQ(driver.calls[2].words[2], 77u);
    EXPECT_EQ(buffer->size(), 8192u);
    buffer->memory()[8191] = 1;  // the new memory is all there

    // Kept from the attach request, because the buffer cannot be asked once it is deleted.
    const ULONG old_address = driver.calls[2].words[0];
    delete buffer;
    ASSERT_EQ(driver.calls.size(), 4u);
    EXPECT_EQ(driver.calls[3].function, memory_release_id);
    EXPECT_EQ(driver.calls[3].words, std::vector<ULONG>{77u});
    EXPECT_EQ(driver_memory(old_address), nullptr);  // the driver can no longer reach it

    kmutant m;
    kevent e;
    ASSERT_EQ(m.create(), STATUS_SUCCESS);
    ASSERT_EQ(e.create(nullptr, false), STATUS_SUCCESS);
    ULONG id = 0;
    // The second round has to be answered from the stored ids: the count goes from 4 to 6, where
    // asking again would make it 8.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(m.driver_id(id), STATUS_SUCCESS);
        EXPECT_EQ(id, 55u);
        ASSERT_EQ(e.driver_id(id), STATUS_SUCCESS);
        EXPECT_EQ(id, 66u);
    }
    ASSERT_EQ(driver.calls.size(), 6u);  // asked once each
    EXPECT_EQ(driver.calls[4].function, memory_mutant_id);
    // The driver's words are 32 bits wide, so the handle is compared after the same narrowing.
    EXPECT_EQ(driver.calls[4].words[0], static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(m.handle())));
    EXPECT_EQ(driver.calls[5].function, memory_event_id);
    EXPECT_EQ(driver.calls[5].words[0], static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(e.handle())));
}

TEST_F(SnapshotClientObjects, BuffersReportRunningOutOfMemory) {
    ASSERT_EQ(client_->open(), STATUS_SUCCESS);
    memory_driver driver;
    script_ = [&](ULONG code, void* in, ULONG length) { return driver.answer(code, in, length); };
    NTSTATUS status = 0;
    // The next allocation fails, and that uses the setting up: the create further down succeeds
    // without a reset.
    kmemory_fail_after(0);
    EXPECT_EQ(kbuffer::create(client_, 4096, status), nullptr);
    EXPECT_EQ(status, STATUS_NO_MEMORY);
    EXPECT_TRUE(driver.calls.empty());  // nothing was registered

    kbuffer* buffer = kbuffer::create(client_, 4096, status);
    ASSERT_NE(buffer, nullptr);
    kmemory_fail_after(0);
    EXPECT_EQ(buffer->resize(1 << 20), STATUS_NO_MEMORY);
    // The old 4096 bytes are not kept when the larger allocation fails. The buffer is left empty
    // but still has its id, which its deletion gives back.
    EXPECT_EQ(buffer->size(), 0u);
    delete buffer;
    EXPECT_EQ(driver.calls.back().function, memory_release_id);
}

TEST_F(SnapshotClientObjects, EventsAndMutantsAreMadeAsTheDriverExpects) {
    kmutant m;
    kevent notification, synchronisation;
    ASSERT_EQ(m.create(), STATUS_SUCCESS);
    ASSERT_EQ(notification.create(nullptr, true), STATUS_SUCCESS);
    ASSERT_EQ(synchronisation.create(nullptr, false), STATUS_SUCCESS);
    // A wait of 0 polls, so the timeout shows that the event was created unsignalled.
    EXPECT_EQ(notification.wait(0), STATUS_TIMEOUT);
    ASSERT_EQ(notification.set(), STATUS_SUCCESS);
    EXPECT_EQ(notification.wait(0), STATUS_WAIT_0);
    EXPECT_EQ(notification.wait(wait_forever), STATUS_WAIT_0);  // stays signalled
    ASSERT_EQ(notification.reset(), STATUS_SUCCESS);
    EXPECT_EQ(notification.wait(0), STATUS_TIMEOUT);
    EXPECT_EQ(synchronisation.set_then_wait(wait_forever), STATUS_WAIT_0);
    EXPECT_EQ(synchronisation.wait(0), STATUS_TIMEOUT);  // the wait took the signal
    EXPECT_EQ(m.wait(wait_forever), STATUS_WAIT_0);
    EXPECT_EQ(m.release(), STATUS_SUCCESS);
    // This also shows that create leaves the mutant unowned. Had the thread owned it from the
    // start, the wait would have been a second acquisition and this release would succeed.
    EXPECT_EQ(m.release(), STATUS_MUTANT_NOT_OWNED);
    const std::string log = root_.events();
    EXPECT_NE(log.find("access=0x001F0003 type=notification"), std::string::npos) << log;
    EXPECT_NE(log.find("access=0x001F0003 type=synchronization"), std::string::npos) << log;
    EXPECT_NE(log.find("MUTANT"), std::string::npos) << log;
    EXPECT_EQ(log.find("MUTANT 0x0"), std::string::npos) << log;
}

}  // namespace
