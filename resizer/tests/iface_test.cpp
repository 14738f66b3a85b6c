/*
 * Runs the engine's entry points on a small image disk, with fake processors doing the file system
 * work. A test scripts a fake through On, calls an entry point, then looks at the recorded events,
 * the returned or thrown message and the descriptors the engine wrote. Messages are compared by
 * address, so the exact msg object matters. fakes.live counts processors not yet deleted and must
 * be back at 0 after a call. Clear empties the events but keeps the On actions, which last until
 * they are replaced.
 */
#include "resizer/generic/iface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "resizer/fsnone/fs_none.h"
#include "resizer/library/array.h"
#include "resizer/library/bitmap.h"
#include "resizer/testsupport/failure.h"
#include "resizer/testsupport/fake_processors.h"
#include "resizer/testsupport/fake_snapshot_source.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace resizer {
namespace {

using testing::FakeEvent;
using testing::FakeProcessor;
using testing::FakeProcessors;
using Calls = std::vector<std::string>;

using testing::FailureOf;

// The closure keeps a reference to m, so m has to outlive the action; a temporary would leave it
// dangling.
FakeProcessors::Action Throwing(const EngineMessage& m) {
    return [&m](FakeProcessor&) { throw Error(&m); };
}

std::vector<std::string> Only(const FakeProcessors& fakes, const std::string& op) {
    std::vector<std::string> out;
    for (const auto& e : fakes.events)
        if (e.op == op) out.push_back(std::to_string(e.kind));
    return out;
}

// Source [100, 300) and out [400, 700) lie apart on one disk, with different sizes and cancel
// flags, so a value taken from the wrong descriptor shows. disk is declared after dir and is
// therefore destroyed before it.
struct Engine : ::testing::Test {
    void SetUp() override {
        disk = testsupport::image_disk::create(dir.file("disk.img"), 1000);
        source.drive = disk.get();
        source.sector_size = 512;
        source.begin = 100;
        source.size = 200;
        source.cancel = &cancel;
        source.fs = 3;
        out.drive = disk.get();
        out.sector_size = 512;
        out.begin = 400;
        out.size = 300;
        out.cancel = &out_cancel;
        params.kind = 3;
    }
    // A source as a check leaves it: figures LoadDescriptor accepts.
    void Recorded() {
        source.fs_size = 200;
        source.blocks = 200;
        source.check = 1;
    }
    testsupport::temp_dir dir;
    std::unique_ptr<testsupport::image_disk> disk;
    resizer::CancelFlag cancel{0}, out_cancel{0};
    std::uint8_t changed = 0;
    PartitionDescriptor source, out;
    FormatParameters params;
    FakeProcessors fakes{0, 1, 2, 3, 4, 5, 6, 7, 8};
};

// InvalidFileSystem from Open means that the next kind is tried; another error ends the search.
// The hinted kind goes first, then the rest of 1 to 8 in ascending order.
TEST_F(Engine, DetectionOrderAndWhatStopsIt) {
    for (int k = 0; k <= 8; ++k) fakes.On(k, "Open", [](FakeProcessor&) { throw InvalidFileSystem(); });
    // Kind 0 would open if it were tried. The InvalidFormat below therefore shows that a hint of 3
    // leaves it out, while the hint of 0 further down tries it last.
    fakes.On(0, "Open", nullptr);
    source.detect = 1;
    EXPECT_EQ(FailureOf([&] { (void)DetectProcessor(source, 3); }), &msg::InvalidFormat);
    EXPECT_EQ(Only(fakes, "Open"), (Calls{"3", "1", "2", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(fakes.live, 0);

    fakes.Clear();
    EXPECT_EQ(DetectProcessor(source, 0)->GetKind(), 0);
    EXPECT_EQ(Only(fakes, "Open"), (Calls{"1", "2", "3", "4", "5", "6", "7", "8", "0"}));

    // A superblock error stops detection and names the kind that failed.
    fakes.Clear();
    fakes.On(1, "Open", [](FakeProcessor&) { throw ErrorInSuperblock(&msg::UnsupportedVersion); });
    PartitionDescriptor d = source;
    EXPECT_EQ(CheckPartition(&d), &msg::UnsupportedVersion);
    // d.fs was 3, so kind 3 goes first and is passed over; kind 1 then ends the search before 2
    // and 4 to 8 are opened.
    EXPECT_EQ(Only(fakes, "Open"), (Calls{"3", "1"}));
    EXPECT_EQ(d.fs, 1);
    EXPECT_EQ(d.detect, 0);
    EXPECT_EQ(d.check, 0);
    EXPECT_EQ(d.message->code, 10);

    // Any other error stops it too, without a kind.
    fakes.On(1, "Open", Throwing(msg::ReadError));
    d = source;
    EXPECT_EQ(CheckPartition(&d), &msg::ReadError);
    EXPECT_EQ(d.fs, 0);
    EXPECT_EQ(fakes.live, 0);

    d = source;
    // Kind 3 still throws InvalidFileSystem from Open, so the different error comes from the size
    // of 0 and not from the fake.
    d.size = 0;
    EXPECT_EQ(FailureOf([&] { (void)OpenProcessor(d, 3); }), &msg::InvalidPartitionSize);
    EXPECT_EQ(FailureOf([&] { (void)CreateProcessor(9); }), &msg::InvalidFormat);
}

// Creation and deletion are recorded as calls too, so a row fixes the lifetimes along with the
// steps. With 0x147 the second processor is made after the source was checked, and both live until
// Fill is done.
TEST_F(Engine, ProcessStepsPerFlagSet) {
    Recorded();
    PackedArray map;
    Bitmap bits;
    testing::FakeSnapshotSource snapshot(*disk);
    // Comparing rows gives the bits: 0x1 goes with Open, 0x2 with Check, 0x10 with LoadDescriptor
    // in place of Open, 0x20 with SetLabel, 0x40 with Plan, 0x80 with Format, 0x100 with Copy,
    // 0x200 with Backup, 0x400 with Fixup, 0x800 with GetUsedBitmap and 0x1000 with Snapshot. 0x4
    // adds no call of its own, but out.check goes from 0 in row 0x3 to 1 in row 0x7.
    const struct {
        ProcessFlags flags;
        Calls calls;
        int check;  // out.check afterwards, -1 when out is not written
    } rows[] = {
        {0x3, {"3:new", "3:Open", "3:Check", "3:Fill", "3:delete"}, 0},
        {0x7, {"3:new", "3:Open", "3:Check", "3:Fill", "3:delete"}, 1},
        {0x21, {"3:new", "3:Open", "3:SetLabel", "3:Fill", "3:delete"}, -1},
        {0x40, {"3:new", "3:Plan", "3:Fill", "3:delete"}, 1},
        {0x50, {"3:new", "3:LoadDescriptor", "3:new", "3:Plan", "3:Fill", "3:delete", "3:delete"}, 1},
        {0xC0, {"3:new", "3:Plan", "3:Format", "3:Fill", "3:delete"}, 1},
        {0x147,
         {"3:new", "3:Open", "3:Check", "3:new", "3:Plan", "3:Copy", "3:Fill", "3:delete", "3:delete"},
         1},
        {0x210, {"3:new", "3:LoadDescriptor", "0:new", "3:Backup", "0:delete", "3:delete"}, -1},
        {0x410, {"0:new", "0:LoadDescriptor", "0:Fixup", "0:delete"}, -1},
        {0x803, {"3:new", "3:Open", "3:Check", "3:Fill", "3:GetUsedBitmap", "3:delete"}, 0},
        {0x1005, {"3:new", "3:Open", "3:Snapshot", "3:Fill", "3:delete"}, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << std::hex << "flags 0x" << r.flags);
        fakes.Clear();
        // Process writes into descriptors it is given, so the rows work on copies and do not see
        // each other's results.
        PartitionDescriptor src = source;
        PartitionDescriptor dst = out;
        FormatParameters p = params;
        p.kind = r.flags == 0x410 ? 0 : 3;
        p.progress = +[](std::uint32_t, std::uint32_t) {};
        if (r.flags == 0x1005) src.drive = &snapshot;
        changed = 0;
        Process(r.flags, &p, &src, &dst, &changed, disk.get(), &map, &bits);
        EXPECT_EQ(fakes.Calls(), r.calls);
        EXPECT_EQ(fakes.live, 0);
        if (r.check >= 0) {
            EXPECT_EQ(dst.check, r.check);
        }
        if (r.flags & kCheck) {
            const FakeEvent* check = fakes.Find(3, "Check");
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->detail, std::string("quick=") + ((r.flags & kFullCheck) ? "0" : "1") +
                                         " fast=0 previous=1 copy_follows=" + ((r.flags & kCopy) ? "1" : "0"))
                << "the check learns whether a copy follows it";
        }
    }
}

TEST_F(Engine, InitArgumentsOfEachProcessor) {
    Recorded();
    params.progress = +[](std::uint32_t, std::uint32_t) {};
    source.boot_copies[0] = 150;
    // Taken before the first Process call, which writes its results into out; the later calls need
    // the unwritten descriptor.
    const PartitionDescriptor out0 = out;

    Process(0x147, &params, &source, &out, &changed, nullptr, nullptr, nullptr);
    const FakeEvent* open = fakes.Find(3, "Open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->drive, disk.get());
    EXPECT_EQ(open->start, 100u);
    EXPECT_EQ(open->partition_size, 200u);
    EXPECT_EQ(open->cancel_given, &cancel);
    EXPECT_EQ(open->boot_copies[0], 150u);
    EXPECT_NE(open->progress, params.progress);
    const FakeEvent* plan = fakes.Find(3, "Plan");
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->start, 400u);
    EXPECT_EQ(plan->partition_size, 300u);
    EXPECT_EQ(plan->cancel_given, &cancel);  // a copy is cancelled through the source's flag
    EXPECT_EQ(plan->progress, params.progress);
    EXPECT_EQ(plan->boot_copies[0], 0u);

    fakes.Clear();
    PartitionDescriptor fresh = out0;
    Process(0xC0, &params, nullptr, &fresh, nullptr, nullptr, nullptr, nullptr);
    // Without a source the cancel flag comes from the target's own descriptor.
    EXPECT_EQ(fakes.Find(3, "Plan")->cancel_given, &out_cancel);

    fakes.Clear();
    fresh = out0;
    Process(0x40, &params, nullptr, &fresh, nullptr, nullptr, nullptr, nullptr);
    plan = fakes.Find(3, "Plan");
    // With 0x40 alone the target gets no drive, no cancel flag and a start of 0, although
    // out0.begin is 400. Its size and sector size still come from the descriptor.
    EXPECT_EQ(plan->drive, nullptr);
    EXPECT_EQ(plan->start, 0u);
    EXPECT_EQ(plan->partition_size, 300u);
    EXPECT_EQ(plan->sector_size, 512u);
    EXPECT_EQ(plan->cancel_given, nullptr);

    fakes.Clear();
    auto other = testsupport::image_disk::create(dir.file("backup.img"), 300);
    // The checks run inside Backup because both processors are deleted before Process returns, so
    // backup_target can be looked at only during the call.
    fakes.On(3, "Backup", [&](FakeProcessor& p) {
        const FSProcessor& backup = *p.backup_target;
        EXPECT_EQ(p.start, 100u);
        EXPECT_EQ(p.drive, disk.get());
        EXPECT_EQ(backup.GetKind(), 0);
        EXPECT_EQ(backup.drive, other.get());
        EXPECT_EQ(backup.start, 0u);
        EXPECT_EQ(backup.partition_size, 200u);
        EXPECT_EQ(backup.cancel_given, &cancel);
        EXPECT_EQ(backup.progress, params.progress);
    });
    Process(0x210, &params, &source, nullptr, nullptr, other.get(), nullptr, nullptr);
    // Shows that the action ran at all; without the call its checks would be skipped silently.
    EXPECT_NE(fakes.Find(3, "Backup"), nullptr);
}

// Process 0x147 fails at five points, some with one processor alive and some with two, and none
// may be left over.
TEST_F(Engine, EveryProcessorIsDeletedOnEveryPath) {
    for (const char* op : {"Open", "Check", "Plan", "Copy", "Fill"}) {
        FakeProcessors::Action action = Throwing(msg::FatCorrupted);
        fakes.On(3, op, action);
        EXPECT_EQ(
            FailureOf([&] { Process(0x147, &params, &source, &out, &changed, nullptr, nullptr, nullptr); }),
            &msg::FatCorrupted)
            << op;
        EXPECT_EQ(fakes.live, 0) << op;
        // Cleared so that the next round gets further: a failing Open left in place would hide the
        // failure in Check.
        fakes.On(3, op, nullptr);
    }
}

TEST_F(Engine, MissingDrivesAndBadMaps) {
    PartitionDescriptor no_drive = source;
    no_drive.drive = nullptr;
    EXPECT_EQ(FailureOf([&] { Process(0x3, nullptr, &no_drive, &out, nullptr, nullptr, nullptr, nullptr); }),
              &msg::SourceDriveNotSpecified);
    PartitionDescriptor no_out = out;
    no_out.drive = nullptr;
    EXPECT_EQ(
        FailureOf([&] { Process(0xC0, &params, nullptr, &no_out, nullptr, nullptr, nullptr, nullptr); }),
        &msg::DestinationDriveNotSpecified);
    PackedArray map;
    Bitmap bits;
    EXPECT_EQ(FailureOf([&] { GetUsedBlocks(&no_drive, &map, &bits); }), &msg::SnapshotDriveNotSpecified);
    EXPECT_STREQ(msg::SnapshotDriveNotSpecified.text,
                 "Internal error: snapshot drive not specified in generic/iface");

    const struct {
        const char* name;
        FakeProcessors::Action action;
        const EngineMessage* error;
    } rows[] = {
        {"bitmap of the wrong size", [](FakeProcessor& p) { p.block_bitmap->Resize(p.blocks + 1); },
         &msg::InvalidBitmapSize},
        {"misaligned last region",
         [](FakeProcessor& p) {
             // Two entries, the last one 7. With the block of 2 that the Open action sets, 7 % 2 =
             // 1 is refused, while the 8 of the aligned row gives 8 % 2 = 0 and passes.
             p.used_map->Resize(2, 100);
             p.used_map->Set(1, 7);
         },
         &msg::InconsistentAlignment},
        {"empty used_map", [](FakeProcessor& p) { p.used_map->Resize(0, 0); }, &msg::ArrayGetEmpty},
        {"aligned",
         [](FakeProcessor& p) {
             p.used_map->Resize(2, 100);
             p.used_map->Set(1, 8);
         },
         nullptr},
    };
    fakes.On(3, "Open", [](FakeProcessor& p) { p.block = 2; });
    for (const auto& r : rows) {
        fakes.On(3, "GetUsedBitmap", r.action);
        PartitionDescriptor d = source;
        EXPECT_EQ(FailureOf([&] { Process(0x803, nullptr, &d, &d, nullptr, nullptr, &map, &bits); }), r.error)
            << r.name;
        EXPECT_EQ(fakes.live, 0);
    }
    EXPECT_STREQ(msg::InconsistentAlignment.text,
                 "Internal error: inconsistent data alignment in generic/iface");
}

TEST_F(Engine, CopyOntoOverlappingRangeSetsChangedOnlyAfterWriting) {
    out.begin = 150;  // overlaps [100, 300)
    const struct {
        bool write_first;
        std::uint8_t changed;
    } rows[] = {{true, 1}, {false, 0}};
    // changed is not reset between rows: the first leaves it at 1 and the second expects 0, so
    // CopyPartition has to write the byte even when the copy wrote nothing.
    for (const auto& r : rows) {
        // Setting the caller's flag in mid-copy must have no effect: the result stays WriteError,
        // because the overlapping copy works with another flag.
        fakes.On(3, "Copy", [&](FakeProcessor& p) {
            EXPECT_EQ(p.cancel->load(), 0);
            cancel = 1;  // the in-place copy no longer looks at the flag
            std::vector<std::uint8_t> sector(512);
            if (r.write_first) p.WriteSectors(0, 1, sector.data());
            throw Error(&msg::WriteError);
        });
        cancel = 0;
        EXPECT_EQ(CopyPartition(&out, &source, &params, &changed), &msg::WriteError);
        EXPECT_EQ(changed, r.changed);
        const FakeEvent* copy = fakes.Find(3, "Copy");
        EXPECT_NE(copy->cancel, &cancel);
        fakes.Clear();
    }
    // Another range of the same drive: the source stays whole, no changed
    // byte, and the copy can be cancelled.
    out.begin = 300;
    // The target is now [300, 600) and starts right where the source [100, 300) ends, so touching
    // ranges do not count as overlapping.
    cancel = 0;
    fakes.On(3, "Copy", [](FakeProcessor& p) {
        std::vector<std::uint8_t> sector(512);
        p.WriteSectors(0, 1, sector.data());
        throw Error(&msg::WriteError);
    });
    EXPECT_EQ(CopyPartition(&out, &source, &params, &changed), &msg::WriteError);
    EXPECT_EQ(changed, 0);
}

TEST_F(Engine, AnalysisKeepsOrRecordsWhatHappened) {
    source.detect = 1;
    source.fs = 0;
    source.blocks = 77;
    source.fs_size = 9;
    PartitionDescriptor before = source;
    fakes.On(3, "Check", Throwing(msg::Canceled));
    for (int k = 1; k <= 8; ++k)
        if (k != 3) fakes.On(k, "Open", [](FakeProcessor&) { throw InvalidFileSystem(); });
    PartitionDescriptor d = source;
    EXPECT_EQ(CheckPartition(&d), &msg::Canceled);
    // A cancelled check leaves no trace. Comparing the raw bytes covers all fields at once, also
    // detect, which a recorded result would clear.
    EXPECT_EQ(0, std::memcmp(&d, &before, sizeof d));

    fakes.On(3, "Check", Throwing(msg::FatCorrupted));
    // d is still the untouched copy, so this call detects again; unlike a cancellation, its
    // failure is recorded.
    EXPECT_EQ(RepairPartition(&d), &msg::FatCorrupted);
    EXPECT_EQ(d.message, &msg::FatCorrupted);
    EXPECT_EQ(d.detect, 0);
    EXPECT_EQ(d.check, 0);
    EXPECT_EQ(d.fs, 3);  // what Fill wrote before the check
    EXPECT_EQ(d.blocks, 200u);
    EXPECT_EQ(d.begin, 100u);

    fakes.On(3, "Check", nullptr);
    EXPECT_EQ(RepairPartition(&d), nullptr);  // recorded kind 3 now opens directly
    EXPECT_EQ(d.message, nullptr);
    EXPECT_EQ(d.check, 1);
}

void OtherHandler() { throw std::bad_alloc(); }

TEST_F(Engine, GuardedCallsTurnEveryFailureIntoAMessage) {
    // The new handler is global to the process. A guarded call has to leave this one installed, on
    // success and on failure alike, and the test puts the default back after the loop.
    std::set_new_handler(&OtherHandler);
    const struct {
        ProcessFlags flags;
        FakeProcessors::Action action;
        const EngineMessage* result;
    } rows[] = {
        {0x3, [](FakeProcessor&) { throw std::runtime_error("x"); }, &msg::UnhandledException},
        {0x3, [](FakeProcessor&) { throw ResizeRequired(); }, &msg::UnexpectedResizeRequired},
        {0x3, [](FakeProcessor&) { throw InvalidFileSystem(); }, &msg::InvalidFormat},
        {0x3, [](FakeProcessor&) { std::get_new_handler()(); }, &msg::NotEnoughMemory},
        {0x3, nullptr, nullptr},
    };
    for (const auto& r : rows) {
        fakes.On(3, "Check", r.action);
        PartitionDescriptor d = source;
        EXPECT_EQ(process_guarded(r.flags, &params, &d, &d, nullptr), r.result);
        EXPECT_EQ(std::get_new_handler(), &OtherHandler);
    }
    std::set_new_handler(nullptr);

    // The size is given and the sector size is not, so the message is about the latter. PlanFormat
    // returns it and does not throw.
    PartitionDescriptor unbound;
    unbound.size = 100;
    FormatParameters none;
    const EngineMessage* m = PlanFormat(&unbound, &none);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->text, "Internal error: sector size not specified in generic/fs");
}

// A label that does not fit: the volume is rebuilt in place with its own
// kind, cluster size and hidden base, carrying the label.
TEST_F(Engine, LabelRetryAfterResizeRequired) {
    source.fs = 5;
    source.block = 4;
    std::vector<std::uint8_t> boot(512);
    boot[28] = 63;  // 63 hidden sectors in the boot sector
    FormatParameters label;
    label.label_given = 1;
    std::memcpy(label.label, "NEWLABEL", 8);
    fakes.On(5, "SetLabel", [](FakeProcessor&) { throw ResizeRequired(); });
    fakes.On(0, "SetLabel", [](FakeProcessor&) { throw ResizeRequired(); });
    // Builds an action that writes one sector and then throws m, or succeeds when m is null. m is
    // captured by value because the action outlives this call.
    auto write_then = [](const EngineMessage* m) {
        return [m](FakeProcessor& p) {
            std::vector<std::uint8_t> s(512);
            p.WriteSectors(0, 1, s.data());
            if (m) throw Error(m);
        };
    };
    // A retry that fails before writing is reported as UnableToSetLabel with changed 0; once a
    // sector was written, its own error comes through with changed 1. Success writes too, yet
    // leaves changed at 0, and it is the one case where the label reaches the descriptor.
    const struct {
        const char* name;
        FileSystemKind kind;
        FakeProcessors::Action copy;
        FakeProcessors::Action plan;
        const EngineMessage* result;
        std::uint8_t changed;
        bool labelled;
    } rows[] = {
        {"success", 5, write_then(nullptr), nullptr, nullptr, 0, true},
        {"raw source", 0, nullptr, nullptr, &msg::UnableToSetLabel, 0, false},
        {"retry fails before writing", 5, Throwing(msg::FatCorrupted), nullptr, &msg::UnableToSetLabel, 0,
         false},
        {"retry fails after writing", 5, write_then(&msg::WriteError), nullptr, &msg::WriteError, 1, false},
        {"label not placed", 5, nullptr, [](FakeProcessor& p) { std::memset(p.label, 0, 64); },
         &msg::UnableToSetLabel, 0, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::uint32_t done = 0;
        // A copy in an earlier row may have written zeros over this sector, and the hidden sector
        // count has to be there for each retry.
        ASSERT_TRUE(disk->transfer(disk_write, source.begin, boot.data(), 1, done));
        fakes.Clear();
        fakes.On(5, "Copy", r.copy);
        fakes.On(5, "Plan", r.plan);
        PartitionDescriptor d = source;
        d.fs = r.kind;
        // Neither 0 nor 1, so a byte that was left unwritten shows.
        changed = 7;
        EXPECT_EQ(SetPartitionLabel(&d, &label, &changed), r.result);
        EXPECT_EQ(changed, r.changed);
        EXPECT_EQ(std::memcmp(d.label, "NEWLABEL", 8) == 0, r.labelled);
        EXPECT_EQ(fakes.live, 0);
        if (r.kind == 5) {
            const FakeEvent* plan = fakes.Find(5, "Plan");
            ASSERT_NE(plan, nullptr);
            // hidden_base is the partition start less the hidden sectors of the boot sector: 100 -
            // 63 = 37. The kind and block repeat the source's 5 and 4.
            EXPECT_EQ(plan->detail, "kind=5 source=1 block=4 hidden_base=37 label_given=1");
            EXPECT_EQ(plan->start, source.begin);  // in place
            const FakeEvent* copy = fakes.Find(5, "Copy");
            ASSERT_NE(copy, nullptr);
            EXPECT_NE(copy->cancel, &cancel);  // an in-place copy cannot be cancelled
        }
    }
}

}  // namespace
}  // namespace resizer
