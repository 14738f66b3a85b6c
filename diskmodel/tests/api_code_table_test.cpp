// Every code 0-232 through da_set: it reaches its handler or sets error 6,
// and it is recorded in the history or not as its row says.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/tests/api_fixture.h"

namespace {

struct code_row {
    uint32_t error = 0;
    // The context planning answers for the figures: only that the handler
    // ran (no error 6) is checked.
    bool planned = false;
    bool recorded = true;
    uint64_t value = 1;
};

// Codes 16-23 and 78-114 change API state or lists and are never recorded.
bool never_recorded(uint32_t code) { return (code >= 16 && code <= 23) || (code >= 78 && code <= 114); }

std::map<uint32_t, code_row> code_table() {
    std::map<uint32_t, code_row> rows;
    // Codes without meaning on the set side (query codes included).
    std::set<uint32_t> unknown = {0, 1, 15, 24, 25, 26, 52, 54, 75, 76, 77, 110};
    for (uint32_t code = 0; code <= 232; ++code) {
        code_row r;
        r.recorded = !never_recorded(code);
        if (unknown.count(code) || code >= 115) r.error = 6;
        rows[code] = r;
    }
    // The model has one disk: copying disk 1 onto the current disk copies
    // it onto itself.
    rows[api_copy_disk].error = 11;
    rows[api_copy_mbr].error = 11;
    // The commit is no command of da_set (232 stays without meaning there).
    // Pointers are given as null: no object, no text.
    for (uint32_t code : {api_path, api_backup_commit, api_backup_params, api_backup_target, api_holder})
        rows[code].value = 0;
    // The current partition is p2 (Linux, fs 0): it has no label kind.
    rows[api_label].error = 13;
    // Nor a hidden form, in an MBR without the extension record.
    rows[api_hidden].error = 22;
    // A backup without an archive writer.
    rows[api_backup_commit].error = 4;
    // Both archive codes are given a value that names no live archive object.
    rows[api_open_archive].error = 19;
    rows[api_check_archive].error = 19;
    for (uint32_t code = api_context; code <= api_create; ++code) rows[code].planned = true;
    rows[api_flush].planned = true;
    rows[api_check].planned = true;
    for (uint32_t code = api_clone; code <= api_undelete; ++code) rows[code].planned = true;
    rows[api_push].value = api_begin;
    rows[api_pop].value = 0;
    rows[api_pop].error = 14;
    rows[api_pop].recorded = false;  // a pop that finds the stack empty
    rows[api_error].error = 1;       // the value becomes the last error
    // A call the model refuses changes nothing, its history included.
    for (auto& [code, row] : rows)
        if (row.error && !row.planned && code != api_error) row.recorded = false;
    return rows;
}

// p1 FAT16 and p2 Linux, both on cylinder boundaries of 16 x 63.
const char* const table_fixture = "start=63,size=20097,type=6,bootable\nstart=20160,size=20160,type=83\n";

TEST(ApiCodeTable, EveryCodeReachesItsHandlerOrSetsSix) {
    api_test::rig rig({table_fixture}, 262144);
    const auto rows = code_table();
    da_start(0x100);
    for (const auto& [code, row] : rows) {
        SCOPED_TRACE(code);
        // Each code starts from the model as read; a closed computer is
        // opened again.
        if (da_get(api_disks) == 0)
            da_start(0x100);
        else
            da_reload();
        da_set(api_tmp, 0);
        da_set(api_no_relock, 0);
        da_set(api_store_resizes, 0);
        da_set(api_backup_op_mode, 0);
        api_test::rig::select_partition(2);
        ASSERT_EQ(da_get(api_type), 0x83u);
        uint64_t before = da_get(api_history_len);
        uint64_t value = row.value;
        // A zeroed label buffer; the history owns it once it is recorded.
        if (code == api_label) value = reinterpret_cast<uintptr_t>(new uint8_t[64]{});
        da_set(code, value);
        uint32_t error = uint32_t(da_get(api_error));
        uint64_t after = da_get(api_history_len);
        if (row.planned) {
            EXPECT_NE(error, 6u);
        } else {
            EXPECT_EQ(error, row.error);
        }
        if (row.planned && error != 0) {
            // Refused and taken back, or kept by an operation being put
            // together, which a later parameter may place.
            EXPECT_LE(after - before, row.recorded ? 1u : 0u);
        } else {
            EXPECT_EQ(after - before, row.recorded ? 1u : 0u);
        }
    }
}

}  // namespace
