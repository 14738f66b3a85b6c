// The operations API frame: the last error, consistency mode, start
// options and the codes each family answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "diskmodel/api/api.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_sort.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tests/api_fixture.h"

namespace {

// Text codes answer with an address carried in the 64-bit result, so it has to be cast back before
// it can be compared as a string.
const char* text(uint64_t v) { return reinterpret_cast<const char*>(uintptr_t(v)); }

// One step of a call sequence: a set or a get, the value a get must
// answer (unless any), and the last error after the call.
struct Step {
    char op;  // 's' da_set, 'g' da_get
    uint32_t code;
    uint64_t value;
    // Checked after gets as well as sets, because a query can fail or reset the error too.
    uint32_t error;
    bool any = false;
};
// A get step with this value still makes the call and has its error checked, but its answer is not
// compared. It suits answers the test does not want to fix, such as api_can_create with no
// computer.
constexpr uint64_t any_value = 0xDEADBEEF;

// Plays the steps in order against the one global context, so each step starts from whatever the
// previous one left. For a set, the value is the argument; for a get, it is the expected answer.
void run(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " code " + std::to_string(s.code));
        if (s.op == 's') {
            da_set(s.code, s.value);
        } else {
            uint64_t got = da_get(s.code);
            if (s.value != any_value) {
                EXPECT_EQ(got, s.value);
            }
        }
        // Read straight from the context, so that no extra API call comes between two steps and
        // disturbs the sequence.
        EXPECT_EQ(operation_context().last_error, s.error);
    }
}

// The first rows pin which calls leave the last error alone: reading api_error and setting
// api_cancel_flag do, while reading api_tmp or setting api_no_sync brings it back to 0. The rows
// after them separate the failures: 3 without a disk, 19 without a computer, 7 without a holder, 1
// without a context and 6 for a code with no meaning. Codes that ask what is selected, such as
// api_cur_disk and api_holder, answer 0 with no error instead.
TEST(ApiFrame, LastErrorAndWhatAnswersWithoutAnObject) {
    api_test::rig rig;
    da_start(start_record);
    // The rows share one model, so their order matters. "no computer" ends by taking the local
    // computer again; without that, the api_disk_num step of the last row would fail with 19. That
    // last row picks partition 2, which begins where partition 1 ends: 2048 + 20480 = 22528.
    struct Row {
        const char* name;
        std::vector<Step> steps;
    } rows[] = {
        {"error reads keep it",
         {{'s', api_error, 5, 5}, {'g', api_error, 5, 5}, {'g', api_error, 5, 5}, {'g', api_tmp, 0, 0}}},
        {"cancel keeps it, other sets clear both",
         {{'s', api_error, 5, 5},
          {'s', api_cancel_flag, 1, 5},
          {'g', api_error, 5, 5},
          {'s', api_no_sync, 0, 0},
          {'g', api_cancel_flag, 0, 0}}},
        {"no disk",
         {{'s', api_cur_disk, 0, 0},
          {'g', api_cur_disk, 0, 0},
          {'g', api_disk_num, 0, 3},
          {'g', api_sector_size, 0, 3},
          {'g', api_disk_speed, 0, 3}}},
        {"no computer",
         {{'s', api_computer, 99, 0},
          {'g', api_computer, 0, 0},
          {'g', api_disks, 0, 0},
          {'g', api_computer_local, 0, 19},
          {'g', api_computer_archive, 0, 19},
          {'g', api_free_letters, 0, 19},
          {'g', api_os_letters, 0, 19},
          {'g', api_can_create, any_value, 0},
          {'s', api_computer_local, 0, 0},
          {'g', api_computer_local, 1, 0},
          {'g', api_disks, 1, 0}}},
        {"no holder",
         {{'s', api_id, 0, 0},
          {'g', api_id, 0, 7},
          {'g', api_begin, 0, 7},
          {'g', api_fs, 0, 7},
          {'g', api_current, 0, 0},
          {'g', api_holder, 0, 0}}},
        {"context codes without a context",
         {{'g', api_context_op, 0, 1},
          {'g', api_maximum, 0, 1},
          {'g', api_free_begin, 0, 1},
          {'g', api_is_context, 0, 0},
          {'g', api_user_property, 0, 0}}},
        {"codes without a query",
         {{'g', 0, 0, 6},
          {'g', api_clear_flags, 0, 6},
          {'g', api_stack_mark, 0, 6},
          {'g', api_op_mark, 0, 6},
          {'g', 230, 0, 6},
          {'g', 1000, 0, 6},
          {'s', 0, 0, 6},
          {'s', 1000, 0, 6}}},
        {"error written after the entry reset", {{'s', api_error, 5, 5}, {'s', api_error, 0, 0}}},
        {"a partition",
         {{'s', api_disk_num, 1, 0},
          {'s', api_current, 2, 0},
          {'g', api_begin, 22528, 0},
          {'g', api_size, 20480, 0},
          {'g', api_type, 0x83, 0},
          {'g', api_number, 2, 0},
          {'g', api_current, 2, 0},
          {'g', api_letter, 0x7F, 0},
          {'g', api_is_partition, 1, 0},
          {'g', api_is_free, 0, 0},
          {'g', api_fs, 0, 0},
          {'g', api_user_data, 0, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        run(r.steps);
    }

    // Engine texts: none gives "No error"; a partition that held no file
    // system its type promises carries the engine's text.
    EXPECT_STREQ(text(da_get(api_resizer_error_text)), "No error");
    // Partition 1 has the FAT16 type, but the fixture only writes partition tables and never
    // formats anything, so the analysis finds no such file system there.
    api_test::rig::select_partition(1);
    EXPECT_EQ(da_get(api_fs_error), 5u);
    const char* t = text(da_get(api_fs_error_text));
    ASSERT_NE(t, nullptr);
    EXPECT_STRNE(t, "No error");
    // Leaving out the first letter lets the check accept both "Invalid" and "invalid".
    EXPECT_NE(std::string(t).find("nvalid"), std::string::npos) << t;
}

// While the mode is on, a set compares its value with what the query answers and changes nothing;
// a difference gives error 20.
TEST(ApiFrame, ConsistencyModeOnlyCompares) {
    api_test::rig rig({api_test::fixture, api_test::fixture});
    da_start(start_record);
    da_set(api_disk_num, 1);
    uint64_t first = da_get(api_cur_disk);
    da_set(api_disk_num, 2);
    uint64_t second = da_get(api_cur_disk);
    // The first disk must be current before the mode goes on, since the steps below compare
    // against it.
    da_set(api_cur_disk, first);
    da_set(api_consistency, 1);
    // Setting api_consistency to 0 has to take effect even while the mode is on, or there would be
    // no way to leave it.
    run({
        {'s', api_cur_disk, second, 20},
        {'s', api_cur_disk, first, 0},
        // The compare of a code whose query fails is no mismatch.
        {'s', api_id, 0, 0},
        {'s', api_error, 3, 20},
        {'s', api_consistency, 0, 0},
        {'g', api_consistency, 0, 0},
    });
    // The refused set named the second disk, so finding the first one still current shows that
    // nothing was switched.
    EXPECT_EQ(da_get(api_cur_disk), first);
}

// Starts the API several times on the same images; each start replaces the state and options of
// the one before. start_record leaves api_tmp at 0, the other two starts leave it at 1.
TEST(ApiFrame, StartOptions) {
    api_test::rig rig;
    da_start(0);
    EXPECT_EQ(da_get(api_tmp), 1u);
    EXPECT_EQ(da_get(api_computer_local), 1u);
    EXPECT_EQ(da_get(api_can_mount), 0u);  // no holder: error
    da_start(start_record);
    EXPECT_EQ(da_get(api_tmp), 0u);
    // With no local computer opened there is none to select, hence the answer 0 with error 19 and
    // an empty analysis list until api_open_local brings it in.
    da_start(start_no_local);
    EXPECT_EQ(da_get(api_tmp), 1u);
    EXPECT_EQ(da_get(api_computer_local), 0u);
    EXPECT_EQ(da_get(api_error), 19u);
    EXPECT_EQ(da_get(api_fs_len), 0u);
    da_set(api_open_local, 0);
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(da_get(api_computer_local), 1u);
    // The FAT16, Linux, FAT32 and swap partitions count; the extended partition that holds the
    // logicals does not.
    EXPECT_EQ(da_get(api_fs_len), 4u);
    EXPECT_GT(da_get(api_disks), 0u);
}

// With `original`, begin, size, disk and letter answer the partition as it
// was analysed when the model was opened.
TEST(ApiFrame, OriginalReadsTheAnalysis) {
    api_test::rig rig;
    da_start(start_record);
    api_test::rig::select_partition(1);
    // The answer is the address of the model's own object, so the edits below change what later
    // queries see.
    holder* h = reinterpret_cast<holder*>(uintptr_t(da_get(api_holder)));
    ASSERT_NE(h, nullptr);
    uint64_t disk = da_get(api_cur_disk);
    // Start and size move together to keep the end in place: 2056 + 20472 = 22528, the same as
    // 2048 + 20480. Writing the fields directly leaves the analysis record with the old values.
    h->start += 8;
    h->size -= 8;
    h->set_drive_letter(7, 'K');
    struct Row {
        uint32_t code;
        uint64_t live, original;
    } rows[] = {
        {api_begin, 2056, 2048}, {api_size, 20472, 20480}, {api_letter, 'K', 'C'}, {api_disk, disk, disk}};
    // Each pass ends with `original` set to 1, and the checks after the loop depend on that.
    for (const Row& r : rows) {
        da_set(api_original, 0);
        EXPECT_EQ(da_get(r.code), r.live) << r.code;
        da_set(api_original, 1);
        EXPECT_EQ(da_get(r.code), r.original) << r.code;
        EXPECT_EQ(da_get(api_error), 0u);
    }
    // A partition without an analysis has no original.
    holder_descriptor(h)->analysis = nullptr;
    EXPECT_EQ(da_get(api_begin), 0u);
    EXPECT_EQ(da_get(api_error), 7u);
    // The type still answers, because `original` does not redirect it to the analysis.
    EXPECT_EQ(da_get(api_type), 6u);
}

}  // namespace

namespace {

// Selection and navigation: which holder, disk and computer each call
// leaves current.
TEST(ApiFrame, SelectionAndNavigation) {
    // Two disks with the same layout, so only the holder ids and the disk number tell which disk a
    // call landed on. Ids run on across disks: partition 1 is 219 on the first and 227 on the
    // second.
    api_test::rig rig({api_test::fixture, api_test::fixture});
    da_start(start_record);
    da_set(api_disk_num, 1);
    uint64_t d1 = da_get(api_cur_disk);
    da_set(api_disk_num, 2);
    uint64_t d2 = da_get(api_cur_disk);
    da_set(api_disk_num, 1);
    da_set(api_current, 1);
    uint64_t p219 = da_get(api_holder);
    // A valid address that belongs to no holder. Setting api_holder to it must end with no holder
    // selected and no error.
    int stray = 0;
    // Each row starts from the selection the previous one left, so rows cannot be moved or dropped
    // alone. For example, id 227 makes the second disk current, and find_interior then looks for
    // sector 22600 there: it lies between 22528 and 43007, inside the second partition, 229.
    // Later, disk_next runs past the last disk and leaves none, and the next call starts again at
    // the first.
    struct Row {
        const char* name;
        uint32_t code;
        uint64_t value;
        uint32_t error;
        // A 0 stands for nothing selected. The disk can outlast its computer: after computer 99
        // the computer is 0 while d1 stays.
        uint64_t id, disk, computer;  // after the call
    } rows[] = {
        {"id on the second disk", api_id, 227, 0, 227, d2, 1},
        {"find_interior", api_find_interior, 22600, 0, 229, d2, 1},
        {"find_interior past the holders", api_find_interior, 200000, 0, 0, d2, 1},
        {"cur_disk keeps the holder", api_cur_disk, d1, 0, 0, d1, 1},
        {"current by number", api_current, 5, 0, 223, d1, 1},
        {"sup_index of a logical's table", api_sup_index, 0, 0, 223, d1, 1},
        {"sup_index 4", api_sup_index, 4, 7, 223, d1, 1},
        {"holder of the model", api_holder, p219, 0, 219, d1, 1},
        {"sup_index 1 of the MBR", api_sup_index, 1, 0, 221, d1, 1},
        {"next_disk", api_next_disk, 0, 0, 0, d1, 1},  // the free area after it
        {"holder not of the model", api_holder, reinterpret_cast<uintptr_t>(&stray), 0, 0, d1, 1},
        {"id 0", api_id, 0, 0, 0, d1, 1},
        {"unknown id", api_id, 9999, 0, 0, d1, 1},
        {"next_full from none", api_next_full, 0, 0, 0, d1, 1},
        {"disk_num 2", api_disk_num, 2, 0, 0, d2, 1},
        {"disk_next past the last", api_disk_next, 0, 0, 0, 0, 1},
        {"disk_next from none", api_disk_next, 0, 0, 0, d1, 1},
        {"computer 99", api_computer, 99, 0, 0, d1, 0},
        {"disk_num without a computer", api_disk_num, 1, 19, 0, d1, 0},
        {"computer_local", api_computer_local, 0, 0, 0, d1, 1},
        {"computer_archive: none", api_computer_archive, 0, 0, 0, d1, 0},
        {"computer 1", api_computer, 1, 0, 0, d1, 1},
        {"cur_disk 0", api_cur_disk, 0, 0, 0, 0, 1},
        {"next_disk without a disk", api_next_disk, 0, 3, 0, 0, 1},
        {"find_interior without a disk", api_find_interior, 5, 3, 0, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        da_set(r.code, r.value);
        EXPECT_EQ(da_get(api_error), r.error);
        const OperationContext& c = operation_context();
        EXPECT_EQ(c.selection.current_holder ? c.selection.current_holder->holder_id() : 0, r.id);
        // Compares the disk's number with a value read from api_cur_disk, so this also ties that
        // code to the number.
        EXPECT_EQ(c.selection.disk ? c.selection.disk->number : 0, r.disk);
        EXPECT_EQ(c.selection.computer ? c.selection.computer->number : 0, r.computer);
    }
    // next_sort walks the sorted list from its first holder.
    da_set(api_id, 0);
    // The row table may leave a holder current; clearing it makes the first api_next_sort start at
    // the head of the list.
    da_set(api_next_sort, 0);
    EXPECT_EQ(operation_context().selection.current_holder, sorted_holders().first);
    da_set(api_next_sort, 0);
    EXPECT_EQ(operation_context().selection.current_holder, sorted_holders().first->sort_next);
}

}  // namespace
