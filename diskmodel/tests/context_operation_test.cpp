// Planning partitions through the context operation: placement and figures,
// the live model, replays and deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/api/commit_run.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tests/api_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/file_bytes.h"

namespace {

// 128 MiB with one FAT16 primary ending at the third cylinder of 16 x 63.
const char* const small_primary = "start=63,size=20097,type=6,bootable\n";
constexpr uint64_t small_sectors = 262144;

struct context_rig : api_test::rig {
    context_rig(const std::string& script = small_primary) : rig({script}, small_sectors) {
        da_start(0x100);
        da_set(api_tmp, 0);
        da_set(api_disk_num, 1);
        disk = uint32_t(da_get(api_cur_disk));
        EXPECT_NE(disk, 0u);
    }
    static inline uint32_t disk = 0;
};

uint32_t get(uint32_t code) { return uint32_t(da_get(code)); }

// begin+size of every listed holder of the disk; partitions as "p" with
// their identifier less first_id (every rig of one process reads new
// identifiers).
std::string layout(uint32_t first_id = 0) {
    std::string out;
    for (const holder* h = find_disk_by_number(context_rig::disk)->first_holder; h; h = h->next)
        out += (h->is_partition() ? 'p' + std::to_string(h->holder_id() - first_id)
                                  : std::string(h->is_free() ? "free" : "t")) +
               "@" + std::to_string(h->start) + "+" + std::to_string(h->size) + " ";
    return out;
}

TEST(ContextOperation, CreatePlacesOnCylindersAndChangesOnlyTheModel) {
    context_rig r;
    std::string before = testsupport::file_bytes(r.images[0]);
    EXPECT_EQ(da_get(api_context_op), 0u);
    EXPECT_EQ(get(api_error), 1u);  // nothing open
    da_set(api_create, 0);
    da_set(api_primary, 1);
    da_set(api_fs, 0);
    da_set(api_size, 40000);
    EXPECT_EQ(get(api_error), 0u);
    struct {
        uint32_t code, value;
    } const figures[] = {{api_context_op, 9},    {api_free_begin, 20160},   {api_free_size, 241920},
                         {api_minimum, 1008},    {api_maximum, 241920},     {api_full_begin, 20160},
                         {api_full_size, 40320}, {api_is_context_filled, 1}};
    for (const auto& f : figures) {
        EXPECT_EQ(get(f.code), f.value) << f.code;
        EXPECT_EQ(get(api_error), 0u) << f.code;
    }
    da_set(api_flush, 0);
    EXPECT_EQ(get(api_error), 0u);
    EXPECT_EQ(layout(), "t@0+1 p219@63+20097 p220@20160+40320 free@60480+201600 ");
    EXPECT_EQ(find_holder_by_id(220)->partition_type(), 0xBB);
    EXPECT_EQ(testsupport::file_bytes(r.images[0]), before);
}

TEST(ContextOperation, LiveModelTmpAndDelete) {
    struct step {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> calls;
        uint32_t error;
        std::string layout;
    };
    const std::string untouched = "t@0+1 p0@63+20097 free@20160+241920 ";
    const std::vector<step> steps = {
        {"move keeps the identifier",
         {{api_context, 0}, {api_begin, 30240}, {api_flush, 0}},
         0,
         "t@0+1 free@1+30239 p0@30240+20160 free@50400+211680 "},
        {"delete merges the free areas", {{api_delete, 0}}, 0, "t@0+1 free@1+262079 "},
        {"tmp counts the edited partition as removed",
         {{api_tmp, 1}, {api_begin, 30240}},
         0,
         "t@0+1 free@1+262079 "},
        {"tmp computes only", {{api_tmp, 1}, {api_begin, 30240}, {api_flush, 0}}, 0, untouched},
        {"a free area is no partition", {{api_find_interior, 30000}, {api_context, 0}}, 7, untouched},
        {"delete of a free area", {{api_find_interior, 30000}, {api_delete, 0}}, 7, untouched},
        {"target naming the edited partition", {{api_target, 0xFFFF}}, 2, untouched},
    };
    for (const step& s : steps) {
        context_rig r;
        da_set(api_current, 1);
        uint32_t first = get(api_id);
        for (auto [code, value] : s.calls) {
            if (code == api_target) value = first;
            da_set(code, value);
        }
        EXPECT_EQ(get(api_error), s.error) << s.name;
        EXPECT_EQ(layout(first), s.layout) << s.name;
    }
}

TEST(ContextOperation, TmpCreateAndDeleteUsesTheIdentifier) {
    context_rig r;
    da_set(api_tmp, 1);
    da_set(api_create, 0);
    da_set(api_fs, 0);
    EXPECT_EQ(get(api_error), 0u);
    EXPECT_EQ(find_holder_by_id(220), nullptr);  // only figures
    da_set(api_delete, 0);
    da_set(api_tmp, 0);
    da_set(api_create, 0);
    da_set(api_fs, 0);
    da_set(api_flush, 0);
    EXPECT_NE(find_holder_by_id(222), nullptr);
    EXPECT_EQ(find_holder_by_id(220), nullptr);
}

TEST(ContextOperation, FormatAndKindTransitions) {
    context_rig r;
    da_set(api_id, 219);
    da_set(api_context, 0);
    EXPECT_EQ(get(api_context_op), 6u);
    da_set(api_format, 0);
    EXPECT_EQ(get(api_context_op), 56u);
    EXPECT_EQ(get(api_format), 1u);
    da_set(api_flush, 0);
    EXPECT_EQ(get(api_context_op), 0u);
    EXPECT_EQ(get(api_error), 1u);
    // p1 holds no file system the engine knows: its copy is formatted.
    da_set(api_id, 219);
    da_set(api_copy, 0);
    EXPECT_EQ(get(api_context_op), 8u);
    da_set(api_format, 0);
    EXPECT_EQ(get(api_context_op), 8u);
    EXPECT_EQ(get(api_error), 0u);
}

TEST(ContextOperation, FourPrimariesWithoutExtendedLeaveNoTableRoom) {
    context_rig r("start=63,size=20097,type=6\nsize=20160,type=83\nsize=20160,type=83\nsize=20160,type=83\n");
    da_set(api_create, 0);
    da_set(api_fs, 0);
    EXPECT_EQ(get(api_error), 12u);
}

TEST(ContextOperation, ReplayQueuesTheCreationAndUndoRemovesIt) {
    context_rig r;
    da_set(api_op_mark, 1);
    da_set(api_create, 0);
    da_set(api_primary, 1);
    da_set(api_fs, 0);
    da_set(api_size, 40000);
    da_set(api_flush, 0);
    da_set(api_op_mode, 1);
    ASSERT_EQ(pending_operation_count(), 1u);
    const PendingOperation* op = first_pending_operation();
    EXPECT_EQ(op->code, 9u);
    EXPECT_EQ(op->first, nullptr);
    ASSERT_NE(op->second, nullptr);
    EXPECT_EQ(op->second->copy.start, 20160u);
    EXPECT_EQ(op->second->copy.size, 40320u);
    EXPECT_EQ(uint32_t(op->second->descriptor.fs), 0u);
    da_set(api_op_mode, 0);

    da_undo_redo(false, false, 0);
    EXPECT_EQ(find_holder_by_id(220), nullptr);
    da_undo_redo(true, false, 0);
    ASSERT_NE(find_holder_by_id(220), nullptr);
    EXPECT_EQ(find_holder_by_id(220)->start, 20160u);
}

TEST(ContextOperation, UnchangedContextQueuesNothingAndResizeQueuesBothSnapshots) {
    context_rig r;
    da_set(api_id, 219);
    da_set(api_context, 0);
    da_set(api_flush, 0);
    da_set(api_op_mode, 1);
    EXPECT_EQ(pending_operation_count(), 0u);
    da_set(api_op_mode, 0);
    da_set(api_id, 219);
    da_set(api_size, 30240);
    da_set(api_flush, 0);
    EXPECT_EQ(get(api_error), 0u);
    da_set(api_op_mode, 1);
    ASSERT_EQ(pending_operation_count(), 1u);
    const PendingOperation* op = first_pending_operation();
    EXPECT_EQ(op->code, 6u);
    ASSERT_NE(op->first, nullptr);
    ASSERT_NE(op->second, nullptr);
    EXPECT_EQ(op->first->copy.size, 20097u);
    EXPECT_EQ(op->second->copy.holder_id(), 219u);
}

// A place or size that runs past the end of the disk (the last cylinder end
// is 262079) is refused when it is set: the operation stays as it was before
// it, and its flush queues it so. A partition that ends exactly at the end
// is planned.
TEST(ContextOperation, PlacementPastTheDiskEndIsRefusedAtFlush) {
    struct row {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> calls;
        uint32_t error;  // after the last call
        size_t queued;
        std::string layout;
    };
    // The creation as it stood before the refusal: as large as the area.
    const std::string whole_area = "t@0+1 p@63+20097 p@20160+241920 ";
    const row rows[] = {
        {"create placed past the end",
         {{api_create, 0}, {api_primary, 1}, {api_fs, 0}, {api_size, 40320}, {api_begin, 241920}},
         2,
         1,
         "t@0+1 p@63+20097 p@20160+40320 free@60480+201600 "},
        {"create sized past the end",
         {{api_create, 0}, {api_primary, 1}, {api_fs, 0}, {api_begin, 221760}, {api_size, 40321}},
         2,
         1,
         whole_area},
        {"create starting beyond the disk",
         {{api_create, 0}, {api_primary, 1}, {api_fs, 0}, {api_begin, 300000}},
         2,
         1,
         whole_area},
        {"create exactly to the end",
         {{api_create, 0}, {api_primary, 1}, {api_fs, 0}, {api_begin, 221760}, {api_size, 40320}},
         0,
         1,
         "t@0+1 p@63+20097 free@20160+201600 p@221760+40320 "},
        // The move is refused: the operation changes nothing.
        {"move past the end", {{api_context, 0}, {api_begin, 252000}}, 2, 0, ""},
        {"move exactly to the end",
         {{api_context, 0}, {api_begin, 241920}},
         0,
         1,
         "t@0+1 free@1+241919 p@241920+20160 "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        context_rig rig;
        da_set(api_current, 1);
        const uint32_t first = get(api_id);
        for (auto [code, value] : r.calls) da_set(code, value);
        EXPECT_EQ(get(api_error), r.error);
        da_set(api_flush, 0);
        EXPECT_EQ(get(api_error), 0u);
        if (!r.layout.empty()) {
            // New partitions take identifiers of their own: only the places.
            std::string places = layout(first);
            for (size_t p = places.find('p'); p != std::string::npos; p = places.find('p', p + 1))
                places.erase(p + 1, places.find('@', p) - p - 1);
            EXPECT_EQ(places, r.layout);
        }
        da_set(api_op_mode, 1);
        EXPECT_EQ(pending_operation_count(), r.queued);
        da_set(api_op_mode, 0);
    }
}

// An undelete trial that found a volume on one disk and is then given
// another disk is on that disk: selecting it starts the place afresh, so its
// refusal (no begin yet) is not taken back, and the begin that follows is
// looked for on the new disk. The first disk holds the kept partition
// (63-20159) and a lost FAT16 volume at 30240; the second disk has an empty
// table and no volume.
TEST(ContextOperation, AnUndeleteGivenAnotherDiskIsPlacedOnThatDisk) {
    struct row {
        const char* name;
        uint32_t begin;  // on the second disk
    } const rows[] = {
        {"where the first disk holds the volume", 30240},
        {"where the first disk holds the kept partition", 2048},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        api_test::rig rig({small_primary, "label: dos\n"}, small_sectors);
        ASSERT_EQ(testsupport::run_command({"sh", "-c",
                                            "mkfs.fat -F 16 -s 1 --offset 30240 '" + rig.images[0] +
                                                "' 10000 >/dev/null 2>&1"})
                      .status,
                  0);
        da_start(0x100);
        da_set(api_disk_num, 2);
        const uint32_t second = get(api_cur_disk);
        da_set(api_disk_num, 1);
        const uint32_t first = get(api_cur_disk);
        ASSERT_NE(second, first);

        da_set(api_tmp, 1);
        da_set(api_create, 0);
        da_set(api_undelete, 1);
        da_set(api_disk, first);
        da_set(api_begin, 30240);
        ASSERT_EQ(get(api_error), 0u);
        ASSERT_EQ(get(api_fs), 5u);

        da_set(api_disk, second);
        da_set(api_begin, r.begin);
        EXPECT_EQ(get(api_error), 0u);
        EXPECT_EQ(get(api_begin), r.begin);
        EXPECT_EQ(get(api_fs), 0u) << "nothing to find on the second disk";
        da_set(api_flush, 0);
    }
}

// On a computer that keeps volume letters a new visible FAT16 partition takes
// the first free letter; a preview gives it back.
TEST(ContextOperation, VolumeLetters) {
    constexpr uint32_t f_bit = 1u << ('F' - 'C');
    struct row {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> calls;
        bool f_free;
    } const rows[] = {
        {"a planned FAT16 takes F", {{api_tmp, 1}, {api_create, 0}, {api_primary, 1}}, false},
        {"deleting the planned partition gives F back",
         {{api_tmp, 1}, {api_create, 0}, {api_primary, 1}, {api_delete, 0}},
         true},
        {"a preview's flush gives F back",
         {{api_tmp, 1}, {api_create, 0}, {api_primary, 1}, {api_flush, 0}},
         true},
        {"a created partition keeps F", {{api_create, 0}, {api_primary, 1}, {api_flush, 0}}, false},
    };
    for (const row& r : rows) {
        context_rig rig;
        da_computer* local = local_computer::instance();
        local->volume_letter_mode = 7;
        local->free_letters = 0x00FFFFFFu & ~((1u << ('F' - 'C')) - 1);
        for (auto [code, value] : r.calls) da_set(code, value);
        EXPECT_EQ((local->free_letters & f_bit) != 0, r.f_free) << r.name;
        EXPECT_EQ(local->free_letters & ~f_bit, 0x00FFFFFFu & ~((1u << ('G' - 'C')) - 1)) << r.name;
    }
}

}  // namespace

namespace {

// The codes of the pending operations, in order; the list is emptied again.
std::vector<uint32_t> pending_codes() {
    std::vector<uint32_t> codes;
    da_set(api_op_mode, 1);
    for (const PendingOperation* op = first_pending_operation(); op; op = op->next) codes.push_back(op->code);
    da_set(api_op_mode, 0);
    return codes;
}

// Three primaries and an extended partition with two logicals: the primary
// table is full, and stays full while the first logical leaves the chain
// (a chain left empty takes its extended entry with it).
const char* const full_primary_table =
    "start=2016,size=20160,type=6\nstart=22176,size=20160,type=6\nstart=42336,size=20160,type=6\n"
    "start=62496,type=5\nstart=62559,size=30177,type=6\nstart=92799,size=20097,type=6\n";

}  // namespace

// A parameter refused while the model is changed (the logical partition has
// left its table when the full primary table refuses it) changes nothing:
// not the holders, the history, the selection, the open operation or the
// list; the error stays readable; the commit writes nothing.
TEST(ContextOperation, ARefusalFoundWhileApplyingChangesNothing) {
    context_rig r(full_primary_table);
    const std::string image = testsupport::file_bytes(r.images[0]);
    da_set(api_find_interior, 70000);
    da_set(api_context, 0);
    da_set(api_size, 20000);
    ASSERT_EQ(get(api_error), 0u);
    const std::string before = layout();
    const uint32_t id = get(api_id);
    const std::vector<uint32_t> planned = pending_codes();
    ASSERT_EQ(planned, std::vector<uint32_t>{api_context});
    da_set(api_id, id);
    ASSERT_EQ(get(api_id), id);
    const uint32_t history = get(api_history_len);

    EXPECT_EQ(da_set(api_primary, 1), 0u) << "no record";
    EXPECT_EQ(get(api_error), 12u);
    EXPECT_EQ(layout(), before);
    EXPECT_EQ(get(api_history_len), history);
    EXPECT_EQ(get(api_id), id);
    EXPECT_EQ(get(api_is_context_filled), 1u);
    EXPECT_EQ(get(api_primary), 0u);
    EXPECT_EQ(pending_codes(), planned);

    // Without the size, the operation itself is refused the same way and
    // the commit leaves the disk as it was.
    da_set(api_find_interior, 70000);
    da_set(api_flush, 0);
    da_undo_redo(false, true, 0);
    da_discard_undone();
    da_set(api_disk_num, 1);
    da_set(api_find_interior, 70000);
    da_set(api_context, 0);
    da_set(api_primary, 1);
    EXPECT_EQ(get(api_error), 12u);
    da_set(api_flush, 0);
    EXPECT_TRUE(pending_codes().empty());
    da_commit();
    EXPECT_EQ(get(api_error), 0u);
    // Compared whole, not printed: the image is too large to show.
    EXPECT_TRUE(testsupport::file_bytes(r.images[0]) == image);
}
