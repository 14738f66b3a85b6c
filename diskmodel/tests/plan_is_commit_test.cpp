// The pending-operation list a front end shows before the commit is what
// the commit then performs: the same operations in the same order, an
// operation still open at the end of the commands included, and each one
// leaves the partition its list entry shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/api/commit_run.h"
#include "diskmodel/tests/api_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/hook_recorder.h"

namespace plan_is_commit {

uint32_t get(uint32_t code) { return uint32_t(da_get(code)); }

// A step of a front end: a call, or an undo or redo of one operation.
constexpr uint32_t undo_step = 0xFFFF0001;
constexpr uint32_t redo_step = 0xFFFF0002;

struct step {
    uint32_t code;
    uint32_t value = 0;
};

void run(const std::vector<step>& steps) {
    for (const step& s : steps) {
        if (s.code == undo_step)
            da_undo_redo(false, false, 0);
        else if (s.code == redo_step)
            da_undo_redo(true, false, 0);
        else
            da_set(s.code, s.value);
    }
}

// A partition as the list or the model shows it.
struct part {
    uint32_t begin, size, type;
    friend bool operator==(const part&, const part&) = default;
};

void PrintTo(const part& p, std::ostream* os) { *os << p.begin << "+" << p.size << " type " << p.type; }

struct planned {
    uint32_t code;
    part after;  // the partition the operation leaves (a delete: the one it removes)
};

// The list, read as a front end reads it: outside the history, the second
// snapshot of each entry.
std::vector<planned> plan() {
    da_set(api_tmp, 1);
    da_set(api_op_mode, 1);
    std::vector<planned> out;
    for (da_set(api_op_next, 0); da_get(api_op_next); da_set(api_op_next, 1)) {
        da_set(api_op_part, 1);
        out.push_back({get(api_op_code), {get(api_begin), get(api_size), get(api_type)}});
    }
    da_set(api_op_mode, 0);
    da_set(api_tmp, 0);
    return out;
}

std::vector<part> partitions() {
    da_set(api_tmp, 1);
    da_set(api_disk_num, 1);
    da_set(api_id, 0);
    std::vector<part> out;
    for (da_set(api_next_disk, 0); da_get(api_holder); da_set(api_next_disk, 0))
        if (da_get(api_is_partition)) out.push_back({get(api_begin), get(api_size), get(api_type)});
    da_set(api_tmp, 0);
    return out;
}

// The fixture with a FAT16 volume in 219, so that a resize or move of it
// runs the engine.
struct fat_rig : api_test::rig {
    fat_rig() {
        auto made = testsupport::run_command({"mkfs.fat", "-F", "16", "--offset", "2048", images[0], "10240"});
        EXPECT_EQ(made.status, 0) << made.out;
        da_start(start_record);
    }
};

bool holds(const std::vector<part>& parts, const part& p) {
    for (const part& q : parts)
        if (q == p) return true;
    return false;
}

bool begins_at(const std::vector<part>& parts, uint32_t begin) {
    for (const part& q : parts)
        if (q.begin == begin) return true;
    return false;
}

// The fixture: partition 1 at 2048 (20480 sectors, type 06, FAT16),
// partition 2 at 22528, and the logical 5 and 6 without file systems.
TEST(PlanIsCommit, ListedOperationsAreTheOnesTheCommitPerforms) {
    const std::vector<step> shrink = {{api_disk_num, 1}, {api_current, 1}, {api_context, 0}, {api_size, 10080}};
    // The swap logical: its EMBR carries the state in its record.
    const std::vector<step> hide = {{api_op_mark, 1}, {api_disk_num, 1}, {api_current, 6}, {api_hidden, 1}};
    auto then = [](std::vector<step> a, const std::vector<step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct row {
        const char* name;
        std::vector<step> steps;
        std::vector<uint32_t> codes;  // of the list and of the commit's notices
    } const rows[] = {
        {"a resize left open", shrink, {api_context}},
        {"a resize flushed", then(shrink, {{api_flush, 0}}), {api_context}},
        {"a hide, then a resize left open", then(hide, then({{api_op_mark, 2}}, shrink)), {api_hidden, api_context}},
        {"a resize left open, then moved", then(shrink, {{api_begin, 10080}}), {api_context}},
        {"a creation left open",
         {{api_disk_num, 1}, {api_find_interior, 43009}, {api_create, 0}, {api_fs, 0}, {api_size, 1000}},
         {api_create}},
        {"the open resize undone",
         then(hide, then({{api_op_mark, 2}}, then(shrink, {{undo_step}}))),
         {api_hidden}},
        {"the open resize undone and redone",
         then(hide, then({{api_op_mark, 2}}, then(shrink, {{undo_step}, {redo_step}}))),
         {api_hidden, api_context}},
        // The open resize was shown with the deleted partition in the
        // tables: it is listed, and run, before the delete.
        {"a delete after the open resize",
         then(shrink, {{api_op_mark, 3}, {api_current, 6}, {api_delete, 0}}),
         {api_context, api_delete}},
        // An operation on a partition a pending one changed starts from the
        // volume that one leaves, as the commit finds it.
        {"a resize, then no kind",
         then(shrink, {{api_flush, 0}, {api_disk_num, 1}, {api_current, 1}, {api_context, 0}, {api_fs, 0}}),
         {api_context, api_context}},
        {"a format to no kind, then a resize",
         {{api_disk_num, 1}, {api_current, 1}, {api_context, 0}, {api_format, 0}, {api_flush, 0},
          {api_disk_num, 1}, {api_current, 1}, {api_context, 0}, {api_size, 10080}},
         {api_format, api_context}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fat_rig rig;
        run(r.steps);
        const std::vector<planned> listed = plan();
        std::vector<uint32_t> listed_codes;
        for (const planned& p : listed) listed_codes.push_back(p.code);
        EXPECT_EQ(listed_codes, r.codes);
        // Reading the list leaves the open operation open: more of it is
        // still the same operation.
        EXPECT_EQ(plan().size(), listed.size());

        testsupport::hook_recorder hooks;
        da_commit();
        EXPECT_EQ(get(api_error), 0u);
        std::vector<uint32_t> performed;
        for (const auto& call : hooks.calls_of("operation_notice"))
            if (call.args[0] != api_commit) performed.push_back(call.args[0]);
        EXPECT_EQ(performed, listed_codes);

        const std::vector<part> after = partitions();
        for (const planned& p : listed) {
            SCOPED_TRACE(p.code);
            if (p.code == api_delete) {
                EXPECT_FALSE(begins_at(after, p.after.begin));
            } else {
                EXPECT_TRUE(holds(after, p.after)) << testing::PrintToString(after);
            }
        }
    }
}

// A front end that reads the list and goes on editing the open operation
// edits the same operation: the list still holds one resize, of the last
// size.
TEST(PlanIsCommit, EditingGoesOnAfterTheListIsRead) {
    fat_rig rig;
    run({{api_disk_num, 1}, {api_current, 1}, {api_context, 0}, {api_size, 10080}});
    ASSERT_EQ(plan().size(), 1u);
    da_set(api_size, 15120);
    ASSERT_EQ(get(api_error), 0u);
    const std::vector<planned> listed = plan();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].code, uint32_t(api_context));
    // The size runs to the end of its cylinder of 1008 sectors.
    EXPECT_EQ(listed[0].after.begin, 2048u);
    EXPECT_GE(listed[0].after.size, 15120u);
    EXPECT_LT(listed[0].after.size, 15120u + 1008u);
    da_commit();
    EXPECT_EQ(get(api_error), 0u);
    EXPECT_TRUE(holds(partitions(), listed[0].after)) << testing::PrintToString(partitions());
}

}  // namespace plan_is_commit
