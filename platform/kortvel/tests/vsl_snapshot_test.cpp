// Snapshots through the client and the simulated driver: creation with the
// shared change log, the start over the watched units, and reads that give
// the volume as it was at the start while foreign writes change it.

#include "platform/nt/snapshot/driver_address.h"
#include "platform/nt/snapshot/driver_requests.h"
#include "platform/nt/snapshot/kstatus.h"
#include "platform/kortvel/testsupport/sim_machine.h"

using namespace snapshot;
using kortvel_test::number_of;
using kortvel_test::sim_machine;

namespace {

constexpr ULONG volume_start = 2048;
constexpr ULONG volume_sectors = 8192;

// One machine: a disk with an NTFS volume of 8192 sectors at 2048 whose
// sectors carry their disk sector numbers; the volume's knobs are given.
struct snapshot_machine {
    explicit snapshot_machine(const std::string& volume_knobs) {
        m.image("disk1.img", 16384);
        m.mbr("disk1.img", 0x0BADF00D, {{volume_start, volume_sectors, 0x07}});
        m.ini("[disk1]\nimage=disk1.img\n[volume1]\n" + volume_knobs);
        m.start();
        EXPECT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
        EXPECT_EQ(vsl_volume_open(1, volume), STATUS_SUCCESS);
    }

    NTSTATUS create() {
        snapshot_create_block block{};
        block.volume = volume;
        NTSTATUS status = vsl_snapshot_create(&block);
        snap = block.snapshot;
        return status;
    }

    // Every unit of one sector watched, without a bitmap.
    NTSTATUS start_all() {
        snapshot_start_parameters p{};
        p.size = sizeof p;
        p.first_unit = 0;
        p.sectors_per_unit = 1;
        p.unit_count = volume_sectors;
        return vsl_snapshot_start(snap, &p);
    }

    NTSTATUS create_and_commit() {
        NTSTATUS status = create();
        if (nt_success(status)) status = start_all();
        if (nt_success(status)) status = vsl_snapshot_commit(snap);
        return status;
    }

    // One vsl_snapshot_read call.
    NTSTATUS read(ULONGLONG first, ULONG count, unsigned char* buffer, snapshot_read_request& q) {
        transient_address address(buffer);
        std::memset(&q, 0, sizeof q);
        q.size = sizeof q;
        q.buffer = address.value();
        q.bytes = count * 512;
        q.first_sector = first;
        q.count = count;
        return vsl_snapshot_read(snap, &q);
    }

    // Reads [first, first + count) by repeated calls, each for the rest;
    // the sectors done by each call.
    std::vector<ULONG> read_all(ULONGLONG first, ULONG count, std::vector<unsigned char>& out) {
        out.assign(static_cast<size_t>(count) * 512, 0);
        std::vector<ULONG> steps;
        ULONG at = 0;
        while (at < count && steps.size() < 100) {
            snapshot_read_request q;
            NTSTATUS status = read(first + at, count - at, out.data() + at * 512, q);
            EXPECT_EQ(status, STATUS_SUCCESS);
            if (!nt_success(status) || q.done == 0) break;
            EXPECT_EQ(q.status, 0);
            EXPECT_EQ(q.fill, 1);
            steps.push_back(q.done);
            at += q.done;
        }
        return steps;
    }

    void trigger() { ASSERT_EQ(vsl_set_option(0), STATUS_SUCCESS); }

    sim_machine m;
    khandle volume = 0;
    khandle snap = 0;
};

}  // namespace

TEST(VslSnapshot, CreationRegistersTheLogAndTheSynchronisationObjects) {
    snapshot_machine s("");
    ASSERT_EQ(s.create(), STATUS_SUCCESS);
    // The bitmap buffer, the 2 MiB log, the mutant's and the event's ids.
    std::vector<ULONG> memory;
    for (auto& r : s.m.memory_requests()) memory.push_back(r.function);
    EXPECT_EQ(memory,
              (std::vector<ULONG>{memory_register, memory_register, memory_mutant_id, memory_event_id}));
    auto requests = s.m.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2].function, request_volume_info);
    EXPECT_EQ(requests.back().function, request_snapshot_create);

    // The volume is taken; before the commit nothing can be read.
    snapshot_create_block again{};
    again.volume = s.volume;
    EXPECT_EQ(vsl_snapshot_create(&again), STATUS_INVALID_HANDLE);
    std::vector<unsigned char> buffer(512);
    snapshot_read_request q;
    EXPECT_EQ(s.read(0, 1, buffer.data(), q), STATUS_SNAPSHOT_NOT_STARTED);
    snapshot_next_block next{};
    EXPECT_EQ(vsl_snapshot_next(s.snap, &next), STATUS_SNAPSHOT_NOT_STARTED);

    // Released, the volume is free for a new snapshot.
    const ULONG snapshot_id = requests.back().id;
    ASSERT_EQ(vsl_release(s.snap), STATUS_SUCCESS);
    EXPECT_EQ(s.create(), STATUS_SUCCESS);
    bool released = false;
    for (auto& r : s.m.memory_requests()) released |= r.function == memory_release_id;
    EXPECT_TRUE(released);
    (void)snapshot_id;
}

TEST(VslSnapshot, StartSizesAndFillsTheUnitBitmap) {
    struct row {
        const char* name;
        std::vector<unsigned char> bitmap;  // empty: none given
        ULONG units;
        ULONGLONG written;  // volume sector overwritten after the commit
        bool logged;        // whether its old contents went into the log
    };
    const row rows[] = {
        {"no bitmap: every unit watched", {}, 13, 100, true},
        {"watched unit", {0x02, 0x00}, 13, 8 + 3, true},  // unit 1 of 8 sectors
        {"unwatched unit", {0x02, 0x00}, 13, 16 + 3, false},
        {"past the units", {}, 13, 13 * 8 + 1, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string write = "foreign_write = 200#1 0xEE " + std::to_string(r.written) + "-" +
                                  std::to_string(r.written) + "\n";
        snapshot_machine s(write);
        ASSERT_EQ(s.create(), STATUS_SUCCESS);
        std::vector<unsigned char> bitmap = r.bitmap;
        transient_address address(bitmap.empty() ? nullptr : bitmap.data());
        snapshot_start_parameters p{};
        p.size = sizeof p;
        p.bitmap = address.value();
        p.first_unit = 0;
        p.sectors_per_unit = 8;
        p.unit_count = r.units;
        p.bitmap_bytes = static_cast<ULONG>(bitmap.size());
        ASSERT_EQ(vsl_snapshot_start(s.snap, &p), STATUS_SUCCESS);
        // Request 3 reads the state; the bitmap buffer was resized to 2 bytes.
        auto memory = s.m.memory_requests();
        ASSERT_GE(memory.size(), 2u);
        EXPECT_EQ(memory[memory.size() - 2].function, memory_detach);
        EXPECT_EQ(memory.back().function, memory_attach);
        auto requests = s.m.requests();
        EXPECT_EQ(requests[requests.size() - 2].function, request_snapshot_state);
        EXPECT_EQ(requests.back().function, request_snapshot_start);
        EXPECT_EQ(requests.back().count, r.units);
        ASSERT_EQ(vsl_snapshot_commit(s.snap), STATUS_SUCCESS);
        s.trigger();
        snapshot_next_block next{};
        next.size = sizeof next;
        ASSERT_EQ(vsl_snapshot_next(s.snap, &next), STATUS_SUCCESS);
        EXPECT_EQ(ULONG(next.flags), r.logged ? snapshot_next_found : 0u);
        EXPECT_EQ(ULONGLONG(next.sector), r.logged ? r.written : 0u);
    }
}

TEST(VslSnapshot, ARefusedCreationGivesEverythingBack) {
    snapshot_machine s("snapshot_fail=0xC0000001\n");
    EXPECT_EQ(s.create(), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(s.snap, 0u);
    // Both buffers registered and both released again.
    int registered = 0, released = 0;
    for (auto& r : s.m.memory_requests()) {
        registered += r.function == memory_register;
        released += r.function == memory_release_id && r.status == STATUS_SUCCESS;
    }
    EXPECT_EQ(registered, 2);
    EXPECT_EQ(released, 2);
    // The volume was not taken.
    snapshot_create_block block{};
    block.volume = s.volume;
    EXPECT_EQ(vsl_snapshot_create(&block), STATUS_UNSUCCESSFUL);
}

TEST(VslSnapshot, UnsupportedSnapshotsAreNotStarted) {
    snapshot_machine s("snapshot_flags=2\n");
    ASSERT_EQ(s.create(), STATUS_SUCCESS);
    EXPECT_EQ(s.start_all(), STATUS_NOT_SUPPORTED);
    EXPECT_TRUE(s.m.requests(request_snapshot_start).empty());
}

TEST(VslSnapshot, ReadsGiveTheVolumeAsItWasAtTheStart) {
    snapshot_machine s("foreign_write = 200#1 0xEE 1000-1015\n");
    ASSERT_EQ(s.create_and_commit(), STATUS_SUCCESS);
    s.trigger();  // the foreign write happens now, before request 200 is answered

    // On the disk the new bytes are there.
    auto live = s.m.read_at("disk1.img", (volume_start + 1000ull) * 512, 512);
    EXPECT_EQ(live[0], 0xEE);

    snapshot_next_block next{};
    next.size = sizeof next;
    ASSERT_EQ(vsl_snapshot_next(s.snap, &next), STATUS_SUCCESS);
    EXPECT_EQ(ULONGLONG(next.sector), 1000u);
    EXPECT_EQ(ULONG(next.count), 1u);
    EXPECT_EQ(ULONG(next.flags), snapshot_next_found);

    std::vector<unsigned char> out;
    const size_t reads_before = s.m.requests(request_snapshot_read).size();
    auto steps = s.read_all(990, 30, out);
    EXPECT_EQ(steps, (std::vector<ULONG>{10, 16, 4}));
    // Live, logged, live: two requests 10 for the live parts.
    EXPECT_EQ(s.m.requests(request_snapshot_read).size() - reads_before, 2u);
    for (ULONG k = 0; k < 30; ++k) ASSERT_EQ(number_of(&out[k * 512]), volume_start + 990u + k) << k;

    // Everything logged was handed out once.
    std::memset(&next, 0xFF, sizeof next);
    ASSERT_EQ(vsl_snapshot_next(s.snap, &next), STATUS_SUCCESS);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&next);
    for (int k = 8; k < 24; ++k) EXPECT_EQ(bytes[k], 0) << k;
    // Read again, the overwritten sectors come from the volume: the new bytes.
    s.read_all(1000, 16, out);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(out[16 * 512 - 1], 0xEE);
}

TEST(VslSnapshot, DriverAnswersOfTheLiveRead) {
    struct row {
        const char* name;
        std::string answers;
        NTSTATUS status;
        size_t requests;
    };
    const row rows[] = {
        {"two retries, then success", "0xC000022D,0xC000003F", STATUS_SUCCESS, 3},
        {"five failures end the read", "0xC000022D,0xC000022D,0xC000022D,0xC000022D,0xC000022D", STATUS_RETRY,
         5},
        {"invalid parameter asks the log once more", "0xC000000D", STATUS_INVALID_PARAMETER, 1},
        {"other failures are returned", "0xC0000185", STATUS_IO_DEVICE_ERROR, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        snapshot_machine s("read_answers=" + r.answers + "\n");
        ASSERT_EQ(s.create_and_commit(), STATUS_SUCCESS);
        std::vector<unsigned char> buffer(4 * 512);
        snapshot_read_request q;
        EXPECT_EQ(s.read(50, 4, buffer.data(), q), r.status);
        EXPECT_EQ(s.m.requests(request_snapshot_read).size(), r.requests);
        if (nt_success(r.status)) {
            EXPECT_EQ(ULONG(q.done), 4u);
            EXPECT_EQ(number_of(buffer.data()), volume_start + 50u);
        }
    }
}

TEST(VslSnapshot, InvalidParameterIsServedFromTheLogWhenItHasTheSectors) {
    // The driver refuses the live read, but the sectors were logged meanwhile.
    snapshot_machine s("read_answers=0xC000000D\nforeign_write = 10#1 0xEE 50-53\n");
    ASSERT_EQ(s.create_and_commit(), STATUS_SUCCESS);
    std::vector<unsigned char> buffer(4 * 512);
    snapshot_read_request q;
    ASSERT_EQ(s.read(50, 4, buffer.data(), q), STATUS_SUCCESS);
    EXPECT_EQ(ULONG(q.done), 4u);
    EXPECT_EQ(ULONG(q.second), 4u);
    EXPECT_EQ(number_of(buffer.data()), volume_start + 50u);
}

TEST(VslSnapshot, AFullLogAsksTheDriverFirst) {
    // 5000 sectors do not fit into the 2 MiB log: the driver marks it unusable.
    snapshot_machine s("foreign_write = 200#1 0xEE 0-4999\n");
    ASSERT_EQ(s.create_and_commit(), STATUS_SUCCESS);
    s.trigger();
    std::vector<unsigned char> buffer(512);
    snapshot_read_request q;
    EXPECT_EQ(s.read(6000, 1, buffer.data(), q), nt_status(0xC000007F));
    auto requests = s.m.requests();
    EXPECT_EQ(requests.back().function, request_snapshot_log_reset);
    snapshot_next_block next{};
    EXPECT_EQ(vsl_snapshot_next(s.snap, &next), nt_status(0xC000007F));
}

TEST(VslSnapshot, LockAndUnlockGoToTheVolume) {
    snapshot_machine s("");
    ASSERT_EQ(s.create(), STATUS_SUCCESS);
    ASSERT_EQ(vsl_snapshot_lock(s.snap), STATUS_SUCCESS);
    ASSERT_EQ(vsl_snapshot_unlock(s.snap), STATUS_SUCCESS);
    auto locks = s.m.requests(request_volume_lock);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].count, 2u);  // the mode
    EXPECT_EQ(s.m.requests(request_volume_unlock).size(), 1u);
}
