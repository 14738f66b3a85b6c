/*
 * Answers questions about operation codes from one constant table and two short lists kept by
 * hand. A lookup by number runs a binary search over the named rows and hands back a copy, so
 * callers test its flags without touching the table. A caller that lists the codes walks the same
 * rows through a pointer and turns the value kind of a row into a word. Which codes move the
 * selection is kept apart from the table, because the flags have no bit for it. Nothing here keeps
 * state between calls, so they need no order.
 */
#include "diskmodel/api/code_properties.h"

#include <algorithm>

namespace {

using argument = argument_kind;
using namespace code_flags;
// The empty flag set: a row with it is not recorded, is not marked as API state and gives no
// answer to da_get. It is a different thing from argument::none, which speaks only of the value.
// The row of api_push_sort has both, while api_delete has argument::none and is recorded all the
// same.
constexpr uint8_t none = 0;

// Ascending by code. The codes below 26 are commands whose value is not
// read; 16-23 and 78-114 change API state or lists and are never recorded.
const code_property rows[] = {
    {api_unknown, argument::number, recorded},
    {api_active, argument::none, recorded | query},
    {api_clear_flags, argument::none, recorded},
    {api_computer_archive, argument::none, recorded | query},
    {api_computer_local, argument::none, recorded | query},
    {api_context, argument::none, recorded | opens_operation},
    {api_copy, argument::none, recorded | opens_operation},
    {api_copy_create, argument::none, recorded | opens_operation},
    {api_create, argument::none, recorded | opens_operation},
    {api_delete, argument::none, recorded},
    {api_flush, argument::none, recorded},
    {api_next_disk, argument::none, recorded},
    {api_next_full, argument::none, recorded},
    {api_open_local, argument::none, recorded},
    {api_backup_discard, argument::none, none},
    {api_check, argument::none, query},
    {api_close_computer, argument::none, none},
    {api_disk_check, argument::none, query},
    {api_flag, argument::none, query},
    {api_flush_resizes, argument::none, none},
    {api_next_sort, argument::none, none},
    {api_push_sort, argument::none, none},
    {api_clear_disk, argument::number, recorded},
    {api_computer, argument::number, recorded | query},
    {api_copy_disk, argument::number, recorded},
    {api_copy_mbr, argument::number, recorded},
    {api_current, argument::number, recorded | query},
    {api_cur_disk, argument::number, recorded | query},
    {api_disk_num, argument::number, recorded | query},
    {api_disk_data, argument::number, recorded | query},
    {api_find_interior, argument::number, recorded},
    {api_hidden, argument::number, recorded | query},
    {api_holder, argument::address, recorded | query},
    {api_id, argument::number, recorded | query},
    {api_label, argument::label, recorded | query},
    {api_lba_flag, argument::number, recorded | query},
    {api_letter, argument::number, recorded | query},
    {api_op_mark, argument::number, recorded},
    {api_open_archive, argument::address, recorded},
    {api_path, argument::address, recorded | query},
    {api_pop, argument::keyword, recorded},
    {api_push, argument::keyword, recorded},
    {api_sup_index, argument::number, recorded},
    {api_type, argument::number, recorded | query},
    {api_user_data, argument::number, recorded | query},
    {api_user_property, argument::number, recorded | query},
    {api_wipe, argument::number, recorded},
    {api_index, argument::number, recorded | query},
    {api_clone, argument::number, recorded | operation_parameter | query},
    {api_format, argument::kind, recorded | operation_parameter | query},
    {api_disk, argument::number, recorded | operation_parameter | query},
    {api_target, argument::number, recorded | operation_parameter},
    {api_begin, argument::number, recorded | operation_parameter | query},
    {api_bigend, argument::number, recorded | operation_parameter | query},
    {api_block, argument::number, recorded | operation_parameter | query},
    {api_block128, argument::number, recorded | operation_parameter | query},
    {api_boot, argument::number, recorded | operation_parameter | query},
    {api_fats, argument::number, recorded | operation_parameter | query},
    {api_fs, argument::kind, recorded | operation_parameter | query},
    {api_inode_bytes, argument::number, recorded | operation_parameter | query},
    {api_nofit, argument::number, recorded | operation_parameter | query},
    {api_opt_ext2_filetype, argument::number, recorded | operation_parameter | query},
    {api_opt_ext2_large_file, argument::number, recorded | operation_parameter | query},
    {api_opt_ext2_sparse_super, argument::number, recorded | operation_parameter | query},
    {api_primary, argument::number, recorded | operation_parameter | query},
    {api_root_entries, argument::number, recorded | operation_parameter | query},
    {api_size, argument::number, recorded | operation_parameter | query},
    {api_undelete, argument::number, recorded | operation_parameter | query},
    {api_archive_speed, argument::number, api_state},
    {api_backup_close, argument::number, api_state},
    {api_backup_commit, argument::address, api_state | query},
    {api_backup_disk, argument::number, api_state | query},
    {api_backup_op_mode, argument::number, api_state | query},
    {api_backup_params, argument::address, api_state | query},
    {api_backup_part, argument::number, api_state | query},
    {api_backup_speed, argument::number, api_state | query},
    {api_backup_target, argument::address, api_state | query},
    {api_cancel_flag, argument::number, api_state | query},
    {api_check_archive, argument::address, api_state},
    {api_consistency, argument::number, api_state | query},
    {api_discard_redo, argument::number, api_state},
    {api_disk_lock, argument::number, api_state | query},
    {api_disk_next, argument::number, api_state},
    {api_error, argument::number, api_state | query},
    {api_lock, argument::number, api_state | query},
    {api_no_relock, argument::number, api_state | query},
    {api_no_sync, argument::number, api_state | query},
    {api_op_mode, argument::number, api_state | query},
    {api_op_next, argument::number, api_state | query},
    {api_op_part, argument::number, api_state | query},
    {api_original, argument::number, api_state | query},
    {api_sort_advanced, argument::number, api_state | query},
    {api_sort_computer, argument::number, api_state | query},
    {api_sort_descending, argument::number, api_state | query},
    {api_sort_disk, argument::number, api_state | query},
    {api_sort_letters, argument::number, api_state | query},
    {api_sort_method, argument::number, api_state | query},
    {api_sort_number, argument::number, api_state | query},
    {api_sort_numbers, argument::number, api_state | query},
    {api_sort_skipfree, argument::number, api_state | query},
    {api_stack_mark, argument::number, api_state},
    {api_store_resizes, argument::number, api_state},
    {api_tmp, argument::number, api_state | query},
    {api_trace_disk, argument::address, api_state | query},
    {api_trace_sector, argument::number, api_state | query},
    {api_adv_boot, argument::number, recorded | query},
    {api_archive_index, argument::number, recorded | query},
    {api_blocks, argument::number, recorded | query},
    {api_blocks_bad, argument::number, recorded | query},
    {api_blocks_free, argument::number, recorded | query},
    {api_can_create, argument::number, recorded | query},
    {api_can_mount, argument::number, recorded | query},
    {api_can_set_letter, argument::number, recorded | query},
    {api_computer_value, argument::number, recorded | query},
    {api_context_op, argument::keyword, recorded | query},
    {api_desired_block, argument::number, recorded | query},
    {api_desired_fats, argument::number, recorded | query},
    {api_desired_fs, argument::kind, recorded | query},
    {api_desired_inode, argument::number, recorded | query},
    {api_desired_opt_ext2_filetype, argument::number, recorded | query},
    {api_desired_opt_ext2_large_file, argument::number, recorded | query},
    {api_desired_opt_ext2_sparse_super, argument::number, recorded | query},
    {api_desired_root, argument::number, recorded | query},
    {api_devs_blk, argument::number, recorded | query},
    {api_devs_char, argument::number, recorded | query},
    {api_dirs, argument::number, recorded | query},
    {api_disk_bios_edd, argument::number, recorded | query},
    {api_disk_bios_ext, argument::number, recorded | query},
    {api_disk_bios_hdd, argument::number, recorded | query},
    {api_disk_bios_num, argument::number, recorded | query},
    {api_disk_counter_read, argument::number, recorded | query},
    {api_disk_counter_write, argument::number, recorded | query},
    {api_disk_flag, argument::number, recorded | query},
    {api_disk_has_bios_num, argument::number, recorded | query},
    {api_disk_iface_type, argument::number, recorded | query},
    {api_disk_iface_host, argument::number, recorded | query},
    {api_disk_iface_bus, argument::number, recorded | query},
    {api_disk_iface_target, argument::number, recorded | query},
    {api_disk_is_bios_ext, argument::number, recorded | query},
    {api_disk_is_copied, argument::number, recorded | query},
    {api_disk_is_mbr_ext, argument::number, recorded | query},
    {api_disk_is_read_write, argument::number, recorded | query},
    {api_disk_model, argument::number, recorded | query},
    {api_disk_msdos_size1, argument::number, recorded | query},
    {api_disk_nt_serial, argument::number, recorded | query},
    {api_disk_object, argument::number, recorded | query},
    {api_disk_size1, argument::number, recorded | query},
    {api_disk_speed, argument::number, recorded | query},
    {api_disk_sysname, argument::number, recorded | query},
    {api_disk_unsup, argument::number, recorded | query},
    {api_disks, argument::number, recorded | query},
    {api_fat, argument::number, recorded | query},
    {api_fat_type, argument::number, recorded | query},
    {api_fifos, argument::number, recorded | query},
    {api_files, argument::number, recorded | query},
    {api_free, argument::number, recorded | query},
    {api_free_begin, argument::number, recorded | query},
    {api_free_letters, argument::number, recorded | query},
    {api_free_size, argument::number, recorded | query},
    {api_fs_error, argument::number, recorded | query},
    {api_fs_error_text, argument::number, recorded | query},
    {api_fs_len, argument::number, recorded | query},
    {api_fs_size, argument::number, recorded | query},
    {api_fs_warnings, argument::number, recorded | query},
    {api_full_begin, argument::number, recorded | query},
    {api_full_size, argument::number, recorded | query},
    {api_history_len, argument::number, recorded | query},
    {api_inode, argument::number, recorded | query},
    {api_inodes, argument::number, recorded | query},
    {api_inodes_free, argument::number, recorded | query},
    {api_is_context, argument::number, recorded | query},
    {api_is_context_filled, argument::number, recorded | query},
    {api_is_creatable, argument::number, recorded | query},
    {api_is_creatable_log, argument::number, recorded | query},
    {api_is_creatable_pri, argument::number, recorded | query},
    {api_is_free, argument::number, recorded | query},
    {api_is_free_known, argument::number, recorded | query},
    {api_is_fs_archive, argument::number, recorded | query},
    {api_is_mbr, argument::number, recorded | query},
    {api_is_partition, argument::number, recorded | query},
    {api_is_primary_locked, argument::number, recorded | query},
    {api_is_table, argument::number, recorded | query},
    {api_is_volume, argument::number, recorded | query},
    {api_journal, argument::number, recorded | query},
    {api_letter_flags, argument::number, recorded | query},
    {api_links_hard, argument::number, recorded | query},
    {api_links_sym, argument::number, recorded | query},
    {api_linux_ide, argument::number, recorded | query},
    {api_max_cyl, argument::number, recorded | query},
    {api_max_cyl_pts, argument::number, recorded | query},
    {api_max_head, argument::number, recorded | query},
    {api_max_sect, argument::number, recorded | query},
    {api_maximum, argument::number, recorded | query},
    {api_minimum, argument::number, recorded | query},
    {api_need_reboot_after, argument::number, recorded | query},
    {api_need_reboot_before, argument::number, recorded | query},
    {api_number, argument::number, recorded | query},
    {api_op_code, argument::number, recorded | query},
    {api_op_duration, argument::number, recorded | query},
    {api_op_len, argument::number, recorded | query},
    {api_opt_ext2_ext_attr, argument::number, recorded | query},
    {api_os_letters, argument::number, recorded | query},
    {api_parameter, argument::number, recorded | query},
    {api_resizer_error, argument::number, recorded | query},
    {api_resizer_error_text, argument::number, recorded | query},
    {api_root_used, argument::number, recorded | query},
    {api_safe_shrink_size, argument::number, recorded | query},
    {api_sector_size, argument::number, recorded | query},
    {api_sernum, argument::number, recorded | query},
    {api_sockets, argument::number, recorded | query},
    {api_sort_size, argument::number, recorded | query},
    {api_stack_len, argument::number, recorded | query},
    {api_struct_errs, argument::number, recorded | query},
    {api_useful_high, argument::number, recorded | query},
    {api_useful, argument::number, recorded | query},
    {api_vol_write_counter_high, argument::number, recorded | query},
    {api_vol_write_counter, argument::number, recorded | query},
    {api_commit, argument::none, recorded},
    {0, argument::none, 0},
};

// Ties the table to the count in the header: 218 named rows and the closing row make 219. The
// count is also the bound of the search below, so with a row added and the count left alone the
// search would no longer reach the last named row, and with the count too high it would take in
// the closing row. The check sees only the number of rows, not their order; a new row has to be
// put at its place by code, or the binary search can miss it and its neighbours.
static_assert(sizeof rows / sizeof rows[0] == code_property_count + 1);

}  // namespace

// Finds the row by halving the range, which takes about eight comparisons for 218 rows, and
// answers it by value. There is no failure to test for: a number without a row gets a made-up one,
// so a caller that must tell named codes from unnamed ones has to walk code_properties() instead.
// Code 0 finds the first row, api_unknown, and not the closing row that has the same number.
code_property code_property_of(uint32_t code) {
    // One past the last named row, which is where the closing row lies. That row stays out of the
    // search because its code 0 after the highest code would break the ascending order that
    // lower_bound relies on.
    const code_property* end = rows + code_property_count;
    // The comparison takes a row on the left and a bare number on the right, the order in which
    // lower_bound passes them, so no dummy row has to be built for the search. The result is the
    // first row whose code is not below the one asked for, or end when every named code is below
    // it.
    const code_property* row =
        std::lower_bound(rows, end, code, [](const code_property& r, uint32_t c) { return r.code < c; });
    // The search also stops when it has no exact match, so the code is compared once more. If the
    // table went from 40 to 42 and 41 were asked for, row would be the one of 42, and its flags
    // would be wrong for 41.
    if (row != end && row->code == code) return *row;
    // The made-up row keeps the caller's number and has the same kind and flags as api_unknown.
    // recorded() is therefore true, while answers_query(), api_state() and works_on_operation()
    // are false: setting such a code enters the history, but asking for it is an error.
    return {code, argument::number, recorded};
}

// The pointer leads to static storage that the caller must neither free nor change. A walk that
// looks for the end must test code and flags together. Code 0 alone would stop it at once on
// api_unknown, whose flags are not 0, and flags 0 alone would stop it at api_backup_discard, an
// ordinary row with an empty flag set. Counting up to code_property_count works as well and leaves
// the closing row out.
const code_property* code_properties() { return rows; }

// Answers string literals, so the caller frees nothing and may keep the pointer. The switch has no
// default on purpose of checking: a compiler that warns about unhandled enumerators then points
// here when a kind is added.
const char* argument_kind_name(argument_kind kind) {
    switch (kind) {
    case argument::none: return "-";
    case argument::label: return "label";
    case argument::keyword: return "keyword";
    case argument::number: return "number";
    case argument::kind: return "kind";
    case argument::address: return "address";
    }
    // Reached only by a value that is no enumerator. The kinds run from 0 for none to 5 for
    // address, but the underlying byte can hold more, so a 6 cast to argument_kind ends here and
    // still gives a printable text instead of null.
    return "?";
}

// This list stands beside the table, so a new code that moves the holder selection needs a row
// there and a case here. Neither the value kind nor the flags can replace it: api_next_full reads
// no value, api_id takes a number and api_path an address, yet all three select, while api_type is
// recorded with a number as api_id is and does not.
bool code_selects_holder(uint32_t code) {
    switch (code) {
    // Belongs to the holder codes in spite of its name; code_selects_disk answers false for it.
    case api_next_disk:
    case api_next_full:
    // The one code in this list that the table does not mark as recorded, so a selection can move
    // without a trace in the history.
    case api_next_sort:
    case api_current:
    case api_find_interior:
    case api_holder:
    case api_id:
    case api_path:
    case api_sup_index: return true;
    // Takes in the codes that select a disk, and numbers that name no code.
    default: return false;
    }
}

// No code is in both this pair and the holder list, so a caller interested in either kind of
// selection has to ask both functions. api_disk and api_copy_disk are not meant here although they
// name a disk: the first is a parameter of the operation being prepared.
bool code_selects_disk(uint32_t code) { return code == api_cur_disk || code == api_disk_num; }
