// da_get: which object answers a code, and the values of every family.
#include <cstdint>
#include <cstring>

#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/api_internal.h"
#include "diskmodel/api/code_properties.h"
#include "diskmodel/operations/backup_run.h"
#include "diskmodel/disks/chs.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/operations/disk_commands.h"
#include "diskmodel/disks/disk_locks.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/tables/holder_sort.h"
#include "diskmodel/images/image_computer.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/api/parameter_stack.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/letters/vol_handler.h"
#include "resizer/generic/descriptor.h"
#include "resizer/library/messages.h"

namespace {

// The text that stands in for a missing engine message, so a caller asking for an error text gets
// a string it can print even when nothing has gone wrong.
const char no_error_text[] = "No error";

// Every answer travels as a uint64_t, so a pointer goes through uintptr_t first. The caller
// receives the address of the model's own data, not a copy, and null becomes 0.
uint64_t ptr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Stores the error and yields 0, so a query can both report and answer in one expression. Since 0
// is also an ordinary answer for many codes, last_error is what tells a failure from a real zero.
uint64_t fail(OperationContext& c, uint32_t error) {
    c.last_error = error;
    return 0;
}

// A null message counts as no error: the code is 0 here, and the text below falls back to
// no_error_text.
uint64_t message_code(const resizer::EngineMessage* m) { return m ? m->code : 0; }
uint64_t message_text(const resizer::EngineMessage* m) { return ptr(m ? m->text : no_error_text); }

// The first family tried. These codes depend on no selected computer, disk or holder. As in the
// other families, true means the code belongs here and v holds the answer, while false leaves v
// alone so that api_query can try the next family.
bool state_query(OperationContext& c, uint32_t code, uint64_t& v) {
    const sort_parameters& s = sort_params();
    auto* op = static_cast<const PendingOperation*>(c.current_operation);
    switch (code) {
    case api_backup_commit: v = backup_marked(); return true;
    case api_backup_op_mode: v = backup_context().mode; return true;
    case api_backup_params:
        // The address is that of the string's own buffer, so it holds only until the parameters
        // are changed or released. 0 means none are set.
        v = backup_context().parameters ? ptr(backup_context().parameters->c_str()) : 0;
        return true;
    case api_backup_speed: v = c.backup_speed; return true;
    case api_backup_target: v = backup_context().target; return true;
    case api_cancel_flag: v = c.cancel_flag; return true;
    case api_consistency: v = c.consistency; return true;
    // da_get leaves last_error alone for this one code, so the error of the previous call can be
    // read here, and read again, without being lost.
    case api_error: v = c.last_error; return true;
    case api_no_relock: v = c.no_relock; return true;
    case api_no_sync: v = c.no_sync; return true;
    case api_op_mode: v = c.op_mode; return true;
    case api_op_part: v = c.op_part; return true;
    case api_original: v = c.original; return true;
    // Tells only whether there is a current operation, 1 or 0; its code and weight are read
    // through api_op_code and api_op_duration, which give 0 when there is none.
    case api_op_next: v = c.current_operation != nullptr; return true;
    case api_sort_advanced: v = s.advanced; return true;
    case api_sort_descending: v = s.descending; return true;
    case api_sort_number: v = s.number; return true;
    case api_sort_skipfree: v = s.skipfree; return true;
    case api_sort_computer: v = s.computer ? s.computer->number : 0; return true;
    case api_sort_disk: v = s.disk ? s.disk->number : 0; return true;
    case api_sort_letters: v = s.letters; return true;
    case api_sort_method: v = s.method; return true;
    case api_sort_numbers: v = s.numbers; return true;
    case api_tmp: v = c.tmp; return true;
    case api_trace_disk: v = ptr(c.trace_disk); return true;
    case api_trace_sector: v = c.trace_sector; return true;
    case api_fs_len: v = analysis_record_count(); return true;
    case api_history_len: v = history_length(); return true;
    case api_need_reboot_before: v = forced_lock_count(); return true;
    case api_op_code: v = op ? op->code : 0; return true;
    case api_op_duration: v = op ? op->weight : 0; return true;
    case api_op_len: v = pending_operation_count(); return true;
    case api_resizer_error: v = message_code(c.last_message); return true;
    case api_resizer_error_text: v = message_text(c.last_message); return true;
    case api_sort_size: v = sorted_holders().count; return true;
    case api_stack_len: v = parameter_stack_depth(); return true;
    case api_can_create: v = any_computer_can_create(); return true;
    default: return false;
    }
}

// Works in two steps: the first switch picks out the codes of this family and answers the two for
// which 0 is a normal answer without a computer; the second runs only once a computer is known to
// be selected.
bool computer_query(OperationContext& c, uint32_t code, uint64_t& v) {
    da_computer* k = c.selection.computer;
    switch (code) {
    case api_computer: v = k ? k->number : 0; return true;
    case api_disks: v = k ? disk_list_count(*k) : 0; return true;
    case api_computer_archive:
    case api_computer_local:
    case api_can_set_letter:
    case api_computer_value:
    case api_free_letters:
    case api_need_reboot_after:
    case api_os_letters: break;
    default: return false;
    }
    // The code was recognised, so the result is true even on failure. With false, api_query would
    // go on to other families, and their answer or error would replace api_no_computer.
    if (!k) {
        v = fail(c, api_no_computer);
        return true;
    }
    switch (code) {
    case api_computer_archive: v = is_image_computer(k); break;
    case api_computer_local: v = is_local_computer(k); break;
    // The cast makes the comparison signed: 0 to 7 give 1 and 8 gives 0, but a mode of 0xFFFFFFFF
    // becomes -1 and gives 1 as well.
    case api_can_set_letter: v = int32_t(k->volume_letter_mode) <= 7; break;
    case api_computer_value: v = k->open_status; break;
    case api_free_letters: v = k->free_letters; break;
    case api_need_reboot_after: v = k->need_reboot_after; break;
    // Only api_os_letters can get here, because the first switch let through just the codes listed
    // in it. A code added there needs its own case here, or it would answer with the letter mode.
    default: v = k->os_letter_mode; break;
    }
    return true;
}

// Lists the codes that need a selected disk. disk_query relies on it to decide between refusing
// for want of a disk and passing the code on.
bool is_disk_query(uint32_t code) {
    switch (code) {
    case api_disk_check:
    case api_disk_num:
    case api_disk_data:
    case api_lba_flag:
    case api_backup_disk:
    case api_disk_lock:
    case api_linux_ide:
    case api_max_cyl:
    case api_max_cyl_pts:
    case api_max_head:
    case api_max_sect:
    case api_sector_size: return true;
    // The rest are recognised by value, so the numbering of the codes matters: one added between
    // these two bounds becomes a disk query at once and, without a case in disk_query, answers
    // with the sector size.
    default: return code >= api_disk_bios_edd && code <= api_disk_unsup;
    }
}

// Answers from the selected disk. Having no disk is an error for the whole family except
// api_cur_disk, which is handled first because its 0 is how a caller learns that no disk is
// selected.
bool disk_query(OperationContext& c, uint32_t code, uint64_t& v) {
    stddisk* d = c.selection.disk;
    if (code == api_cur_disk) {
        v = d ? d->number : 0;
        return true;
    }
    if (!is_disk_query(code)) return false;
    if (!d) {
        v = fail(c, api_no_disk);
        return true;
    }
    switch (code) {
    // 1 means that no check is still needed, 0 that at least one is. api_disk_lock below turns its
    // count into an answer the same way.
    case api_disk_check: v = count_checks_needed(*d) == 0; break;
    // The position is counted within the disk's own computer, so it can differ from d->number; a
    // disk that belongs to no computer answers 0.
    case api_disk_num: v = d->computer ? disk_position(*d->computer, d) : 0; break;
    case api_disk_data: v = d->data; break;
    case api_lba_flag: v = d->lba_flag(); break;
    case api_backup_disk: v = d->backup_mark(); break;
    case api_disk_lock: v = count_lockable(*d) == 0; break;
    case api_disk_bios_edd: v = ptr(d->bios_edd()); break;
    case api_disk_bios_ext: v = ptr(d->bios_ext()); break;
    case api_disk_bios_hdd: v = d->bios_hdd(); break;
    case api_disk_bios_num: v = d->bios_number; break;
    case api_disk_has_bios_num: v = d->has_bios_number; break;
    case api_disk_counter_read: v = d->read_counter; break;
    case api_disk_counter_write: v = d->write_counter; break;
    case api_disk_flag: v = d->mark; break;
    case api_disk_iface_type: v = d->iface_kind; break;
    case api_disk_iface_host: v = d->iface_host; break;
    case api_disk_iface_bus: v = d->iface_bus; break;
    case api_disk_iface_target: v = d->iface_target; break;
    case api_disk_is_bios_ext: v = d->is_bios_ext(); break;
    case api_disk_is_copied: v = d->is_copied(); break;
    case api_disk_is_mbr_ext: v = d->is_mbr_ext(); break;
    case api_disk_is_read_write: v = d->writable; break;
    case api_disk_model: v = d->model_text ? ptr(d->model_text->c_str()) : 0; break;
    case api_disk_msdos_size1: v = d->msdos_size1(); break;
    case api_disk_nt_serial: v = d->nt_serial(); break;
    case api_disk_object: v = ptr(d); break;
    case api_disk_size1: v = d->last_sector; break;
    case api_disk_speed: v = d->speed; break;
    // An empty name answers 0 rather than the address of an empty string, so the caller has one
    // test for a disk without a system name.
    case api_disk_sysname: v = d->system_name.empty() ? 0 : ptr(d->system_name.c_str()); break;
    case api_disk_unsup: v = d->unsupported_type(); break;
    case api_linux_ide: v = ptr(d->linux_ide()); break;
    case api_max_cyl: v = d->geometry.cylinder; break;
    // Limits the cylinder figure according to the head count: above 64 heads the cap is 1023,
    // otherwise 4095. A stored cylinder of 5000 gives 1023 with 255 heads and 4095 with 16 heads,
    // while 800 stays 800 with either. api_max_cyl returns the figure without the cap.
    case api_max_cyl_pts: {
        uint32_t cap = head_count(d->geometry) > 64 ? 1023 : 4095;
        v = d->geometry.cylinder < cap ? d->geometry.cylinder : cap;
        break;
    }
    case api_max_head: v = d->geometry.head; break;
    case api_max_sect: v = d->geometry.sector; break;
    default: v = d->sector_size; break;
    }
    return true;
}

// Codes answered from the operation being planned rather than from the selected holder. api_query
// tests for them before it looks at the holder, so they work with nothing selected.
bool is_context_query(uint32_t code) {
    switch (code) {
    case api_user_property:
    case api_clone:
    case api_context_op:
    case api_free_begin:
    case api_free_size:
    case api_full_begin:
    case api_full_size:
    case api_is_context:
    case api_is_context_filled:
    case api_is_primary_locked:
    case api_maximum:
    case api_minimum: return true;
    // Another range over code values: a code numbered between these bounds that has no case in
    // context_query would fall to its default and be answered as api_maximum.
    default: return code >= api_desired_block && code <= api_desired_root;
    }
}

// Tells apart an option nobody has set from one that was set to off. The mask decides first: for
// bit 4, a clear mask bit gives 0 whatever the options hold, a set mask bit with the option clear
// gives 1, and both set give 2.
uint64_t tri_state(const resizer::FormatParameters& p, uint32_t bit) {
    if (!(p.ext2_options_mask & bit)) return 0;
    return (p.ext2_options & bit) ? 2 : 1;
}

// A computed figure of the open operation: 1 without one, 18 before the
// figure is computed.
uint64_t context_figure(OperationContext& c, bool valid, uint64_t v) {
    // The missing operation is tested before the valid flag, so without an operation the error is
    // api_no_context even if the figure is not computed either. Both failures answer 0.
    if (!c.op.record) return fail(c, api_no_context);
    return valid ? v : fail(c, api_not_computed);
}

// The wanted parameters, the user property, the clone flag and api_is_context are read directly
// and raise no error when no operation is open. The remaining codes go through context_figure,
// which needs an open operation.
uint64_t context_query(OperationContext& c, uint32_t code) {
    const resizer::FormatParameters& p = c.params;
    const ContextOperation& o = c.op;
    switch (code) {
    case api_user_property: return c.user_property;
    case api_clone: return o.clone;
    case api_desired_block: return p.block;
    case api_desired_fats: return p.fats;
    case api_desired_fs: return uint32_t(p.kind);
    case api_desired_inode: return p.inode_bytes;
    case api_desired_opt_ext2_filetype: return tri_state(p, 4);
    case api_desired_opt_ext2_large_file: return tri_state(p, 8);
    case api_desired_opt_ext2_sparse_super: return tri_state(p, 2);
    // Root entries are stored in units of 16, so a stored 32 is reported as 512. Widening before
    // the multiplication keeps the product from wrapping at 32 bits.
    case api_desired_root: return uint64_t(p.root_entries) * 16;
    case api_is_context: return context_is_open_here(c);
    // The kind and the filled flag pass true because they need only an open operation, not a
    // computed figure.
    case api_context_op: return context_figure(c, true, o.kind);
    case api_is_context_filled: return context_figure(c, true, o.filled);
    // The figures come in groups that share one flag: free_valid covers the free area and the
    // primary lock, full_valid the full area, and limits_valid the minimum and maximum. One group
    // can be readable while another still answers api_not_computed.
    case api_free_begin: return context_figure(c, o.free_valid, o.free_begin);
    case api_free_size: return context_figure(c, o.free_valid, o.free_size);
    case api_is_primary_locked: return context_figure(c, o.free_valid, o.primary_locked);
    case api_full_begin: return context_figure(c, o.full_valid, o.full_begin);
    case api_full_size: return context_figure(c, o.full_valid, o.full_size);
    case api_minimum: return context_figure(c, o.limits_valid, o.minimum);
    default: return context_figure(c, o.limits_valid, o.maximum);
    }
}

// Codes that api_descriptor_value can answer. The file-system error and its text appear here and
// in is_holder_query; holder_query declines them, which sends them on to the descriptor.
bool is_descriptor_query(uint32_t code) {
    switch (code) {
    case api_check:
    case api_label:
    case api_block:
    case api_boot:
    case api_fats:
    case api_fs:
    case api_inode_bytes:
    case api_opt_ext2_filetype:
    case api_opt_ext2_large_file:
    case api_opt_ext2_sparse_super:
    case api_opt_ext2_ext_attr:
    case api_root_entries:
    case api_blocks:
    case api_blocks_bad:
    case api_blocks_free:
    case api_can_mount:
    case api_devs_blk:
    case api_devs_char:
    case api_dirs:
    case api_fifos:
    case api_files:
    case api_links_hard:
    case api_links_sym:
    case api_sockets:
    case api_fat:
    case api_fat_type:
    case api_free:
    case api_fs_error:
    case api_fs_error_text:
    case api_fs_size:
    case api_fs_warnings:
    case api_inode:
    case api_inodes:
    case api_inodes_free:
    case api_is_free_known:
    case api_journal:
    case api_root_used:
    case api_safe_shrink_size:
    case api_sernum:
    case api_useful_high:
    case api_useful: return true;
    default: return false;
    }
}

// A descriptor has no unset state, unlike the wanted options in tri_state, so 0 never occurs: 1 is
// off and 2 is on, the same values tri_state uses for an option that was set.
uint64_t ext2_option(const resizer::PartitionDescriptor& d, uint32_t bit) {
    return (d.options & bit) ? 2 : 1;
}

}  // namespace

// One reading of a descriptor for all its sources: the analysis, the open operation and the
// partition's record. The caller chooses the source. The code must be one that is_descriptor_query
// accepts, since anything else falls to the default and yields the low half of useful. The context
// is needed only for the mountable flags.
uint64_t api_descriptor_value(OperationContext& c, const resizer::PartitionDescriptor& d, uint32_t code) {
    uint32_t kind = uint32_t(d.fs);
    switch (code) {
    case api_check: return d.check;
    case api_label: return ptr(d.label);
    case api_block: return d.block;
    case api_boot: return d.boot;
    case api_fats: return d.fats;
    case api_fs: return kind;
    case api_inode_bytes: return d.inode_bytes;
    case api_opt_ext2_filetype: return ext2_option(d, 4);
    case api_opt_ext2_large_file: return ext2_option(d, 8);
    case api_opt_ext2_sparse_super: return ext2_option(d, 2);
    case api_opt_ext2_ext_attr: return ext2_option(d, 1);
    case api_root_entries: return uint64_t(d.root_entries) * 16;
    case api_blocks: return d.blocks;
    case api_blocks_bad: return d.blocks_bad;
    case api_blocks_free: return d.blocks_free;
    case api_can_mount:
        // FAT16 is reported as mountable outright, while FAT32 and NTFS depend on flags that
        // da_start sets to 1 and 0 and then hands to the local computer, unless it was told to
        // leave that out. Other kinds give 0.
        return kind == resizer::kKindFAT16   ? 1
               : kind == resizer::kKindFAT32 ? c.fat32_mountable
               : kind == resizer::kKindNTFS  ? c.ntfs_mountable
                                             : 0;
    case api_devs_blk: return d.devs_blk;
    case api_devs_char: return d.devs_char;
    case api_dirs: return d.dirs;
    case api_fifos: return d.fifos;
    case api_files: return d.files;
    case api_links_hard: return d.links_hard;
    case api_links_sym: return d.links_sym;
    case api_sockets: return d.sockets;
    case api_fat: return d.fat;
    case api_fat_type:
        // FAT12 has no kind of its own: it is a FAT16 descriptor with kOptionFat12 set, so the
        // option must be looked at to tell 12 from 16. Kinds outside the FAT family give 0.
        return kind == resizer::kKindFAT16   ? ((d.options & resizer::kOptionFat12) ? 12 : 16)
               : kind == resizer::kKindFAT32 ? 32
                                             : 0;
    case api_free: return uint32_t(d.block * d.blocks_free);
    case api_fs_error: return message_code(d.message);
    case api_fs_error_text: return message_text(d.message);
    case api_fs_size: return d.fs_size;
    case api_fs_warnings: return d.fs_warnings;
    case api_inode: return d.inode;
    case api_inodes: return d.inodes;
    case api_inodes_free: return d.inodes_free;
    // The free figures count as known only for kinds 1 to 6 with a nonzero block count. A caller
    // should ask this before trusting a 0 from api_blocks_free, which could otherwise mean full or
    // not counted.
    case api_is_free_known: return kind >= 1 && kind <= 6 && d.blocks != 0;
    case api_journal: return d.journal;
    case api_root_used: return d.root_used;
    case api_safe_shrink_size: return d.safe_shrink_size;
    case api_sernum: return ptr(d.sernum);
    // A 64-bit figure is handed out in two 32-bit halves: 0x100000005 gives 1 here and 5 through
    // api_useful, and the caller joins them.
    case api_useful_high: return uint32_t(d.useful >> 32);
    default: return uint32_t(d.useful);
    }
}

namespace {

// Chooses the descriptor by priority: the analysis when original values are asked for, then the
// open operation if it is open here, then the holder's own record. Original comes first so that a
// planned change cannot hide what was found on the disk.
uint64_t descriptor_query(OperationContext& c, holder* h, uint32_t code) {
    PartitionRecord* r = holder_descriptor(h);
    if (c.original) {
        // Asking for original values of something that was not analysed is an error. There is no
        // fallback to the present values, which the caller would take for the original ones.
        if (!r || !r->analysis) return fail(c, api_no_holder);
        return api_descriptor_value(c, r->analysis->descriptor, code);
    }
    // The open operation's figures are what the partition will hold.
    if (context_is_open_here(c)) return api_descriptor_value(c, c.op.descriptor, code);
    // A holder without a record answers 0 and sets no error, unlike the original case above, so
    // file-system codes can be asked of any selected holder.
    if (!r) return 0;
    return api_descriptor_value(c, r->descriptor, code);
}

// True for a free area where a partition can be created and which matches, in both start and size,
// an entry of the disk's first_free list. An area at 2048 of size 1000 matches an entry 2048/1000
// but not 2048/900, so an area that has since grown or been split no longer qualifies. A holder
// without a disk gives false.
bool undelete_possible(const holder& h) {
    if (!h.is_free() || !(is_creatable_log(h) || is_creatable_pri(h))) return false;
    for (const holder* f = h.disk ? h.disk->first_free : nullptr; f; f = f->next)
        if (f->start == h.start && f->size == h.size) return true;
    return false;
}

// Holder codes that read the analysis as the model was first opened when
// `original` is set.
bool original_query(OperationContext& c, holder* h, uint32_t code, uint64_t& v) {
    // Only these codes have an original counterpart. For the others false is returned, and
    // holder_query answers with the present value even while original is set.
    switch (code) {
    case api_letter:
    case api_letter_flags:
    case api_number:
    case api_disk:
    case api_begin:
    case api_size: break;
    default: return false;
    }
    PartitionRecord* r = holder_descriptor(h);
    // Returning true with the error keeps holder_query from going on to its own switch, where the
    // same code would be answered with the present value.
    if (!r || !r->analysis) {
        v = fail(c, api_no_holder);
        return true;
    }
    const AnalysisRecord& a = *r->analysis;
    // The remainder keeps the index below letter_modes whatever number the sort parameters hold;
    // numbering_modes does the same for the numbers further down.
    uint32_t letters = sort_params().letters % letter_modes;
    switch (code) {
    case api_letter: v = a.identity.letters[letters]; return true;
    case api_letter_flags: v = a.identity.letter_flags[letters]; return true;
    case api_number: v = a.identity.numbers[sort_params().numbers % numbering_modes]; return true;
    case api_disk: v = a.identity.disk; return true;
    case api_begin: v = a.descriptor.begin; return true;
    case api_size: v = a.descriptor.size; return true;
    default: return false;
    }
}

// Codes that belong to the selected holder. Together with is_descriptor_query it also decides
// whether a code is known at all once the state and context families have passed on it, so a new
// holder code must be added here as well as to holder_query.
bool is_holder_query(uint32_t code) {
    switch (code) {
    case api_active:
    case api_flag:
    case api_current:
    case api_hidden:
    case api_holder:
    case api_id:
    case api_letter:
    case api_path:
    case api_type:
    case api_user_data:
    case api_index:
    case api_disk:
    case api_begin:
    case api_size:
    case api_undelete:
    case api_backup_part:
    case api_lock:
    case api_adv_boot:
    case api_archive_index:
    case api_fs_error:
    case api_fs_error_text:
    case api_is_creatable:
    case api_is_creatable_log:
    case api_is_creatable_pri:
    case api_is_free:
    case api_is_fs_archive:
    case api_is_mbr:
    case api_is_partition:
    case api_is_table:
    case api_is_volume:
    case api_letter_flags:
    case api_number:
    case api_struct_errs:
    case api_vol_write_counter_high:
    case api_vol_write_counter:
    case api_format:
    case api_bigend:
    case api_block128:
    case api_nofit:
    case api_primary: return true;
    default: return false;
    }
}

// Needs a non-null holder, which api_query has already checked, but the record and the volume
// handler may both be missing, so each case that uses them has its own answer for null. With
// original set, original_query gets the first say.
bool holder_query(OperationContext& c, holder* h, uint32_t code, uint64_t& v) {
    if (c.original && original_query(c, h, code, v)) return true;
    PartitionRecord* r = holder_descriptor(h);
    vol_handler* handler = h->volume_handler();
    const sort_parameters& s = sort_params();
    switch (code) {
    case api_active: v = h->is_active(); return true;
    case api_flag: v = h->mark; return true;
    // Uses numbering 0 whatever the sort parameters say, and turns 65535 and above into 0: number
    // 3 stays 3, 65535 becomes 0. api_number follows the chosen numbering instead and returns it
    // unfiltered.
    case api_current: {
        uint32_t n = h->partition_number(0);
        v = n < 65535 ? n : 0;
        return true;
    }
    case api_hidden: v = h->hidden_state(); return true;
    case api_holder: v = ptr(h); return true;
    case api_id: v = h->holder_id(); return true;
    case api_letter: v = h->drive_letter(s.letters % letter_modes); return true;
    case api_path: v = ptr(holder_volume_path(*h)); return true;
    case api_type: v = h->partition_type(); return true;
    // This value lives in the record, so a holder without one is an error rather than a plain 0,
    // which could be a stored value. api_adv_boot follows the same rule.
    case api_user_data: v = r ? r->user_data : fail(c, api_no_holder); return true;
    case api_index: v = h->index; return true;
    case api_disk: v = h->disk ? h->disk->number : 0; return true;
    case api_begin: v = h->start; return true;
    case api_size: v = h->size; return true;
    case api_undelete: v = undelete_possible(*h); return true;
    case api_backup_part: v = h->backup_selection(); return true;
    case api_lock: v = h->volume_state(); return true;
    case api_adv_boot: v = r ? r->boot_pointer : fail(c, api_no_holder); return true;
    case api_archive_index: v = archive_item_index(h); return true;
    case api_is_creatable: v = is_creatable_log(*h) || is_creatable_pri(*h); return true;
    case api_is_creatable_log: v = is_creatable_log(*h); return true;
    case api_is_creatable_pri: v = is_creatable_pri(*h); return true;
    case api_is_free: v = h->is_free(); return true;
    case api_is_fs_archive: v = r && r->analysis && r->analysis->image_holder; return true;
    // A table without a parent is the outermost one; tables nested in another answer only to
    // api_is_table.
    case api_is_mbr: v = h->is_table() && !h->parent; return true;
    case api_is_partition: v = h->is_partition(); return true;
    case api_is_table: v = h->is_table(); return true;
    // Three answers: 0 without a volume handler, 1 when the handler's state is 0, and 2 for any
    // other state.
    case api_is_volume: v = !handler ? 0 : handler->state == 0 ? 1 : 2; return true;
    case api_letter_flags: v = h->drive_letter_flags(s.letters % letter_modes); return true;
    case api_number: v = h->partition_number(s.numbers % numbering_modes); return true;
    case api_struct_errs: v = h->flags; return true;
    // The counter is wider than the 32 bits given out per code, so the upper half is read here and
    // the lower half through the next code. No handler reads as 0 in both.
    case api_vol_write_counter_high: v = handler ? uint32_t(handler->write_counter() >> 32) : 0; return true;
    case api_vol_write_counter: v = handler ? uint32_t(handler->write_counter()) : 0; return true;
    case api_primary: v = h->in_primary_table(); return true;
    case api_format:
    case api_bigend:
    case api_block128:
    case api_nofit:
        // These four codes make sense for partitions only, so tables and free areas are refused. A
        // partition that merely lacks a record is not an error: the inner switch supplies an
        // answer for it.
        if (!h->is_partition()) {
            v = fail(c, api_no_holder);
            return true;
        }
        switch (code) {
        // 1 when no analysis stands behind the partition, which includes one that has no record; 0
        // once there is an analysis.
        case api_format: v = !r || !r->analysis; break;
        case api_bigend: v = r ? r->bigend : 0; break;
        case api_block128: v = r ? r->params.block128 : 0; break;
        default: v = r ? r->params.nofit : 0; break;
        }
        return true;
    default: return false;  // fs_error and its text answer from the descriptor
    }
}

}  // namespace

// The properties table decides which codes can be read, so a code refused there never reaches the
// families, even if one of them has a case for it.
bool api_has_no_query(uint32_t code) { return !code_property_of(code).answers_query(); }

// Finds the object that answers a code by trying the families in a fixed order. It does not clear
// last_error itself: da_get does so beforehand, and da_peek puts the earlier value back
// afterwards.
uint64_t api_query(OperationContext& c, uint32_t code) {
    uint64_t v = 0;
    if (api_has_no_query(code)) return fail(c, api_unknown_code);
    // These families come before the test for the operation modes, so the state, computer and disk
    // codes, api_error and api_op_mode among them, answer the same way in every mode.
    if (state_query(c, code, v) || computer_query(c, code, v) || disk_query(c, code, v)) return v;
    // In either mode every code left over describes a pending operation, so the selected holder
    // and the open context are not consulted below this point.
    if (c.op_mode || backup_context().mode) return pending_operation_query(c, code);
    bool holder_code = is_holder_query(code) || is_descriptor_query(code);
    if (is_context_query(code)) return context_query(c, code);
    holder* h = c.selection.current_holder;
    // The unknown code is reported before the missing holder, so a caller with nothing selected
    // still learns that the code itself is wrong.
    if (!holder_code) return fail(c, api_unknown_code);
    if (!h) {
        // With nothing selected these two answer 0 without an error, which lets a caller test for
        // a selection. Other holder codes fail with api_no_holder unless the planned partition
        // below can answer them.
        if (code == api_current || code == api_holder) return 0;
        // A partition being planned that has no holder yet answers from the
        // operation.
        if (c.op.record && !c.context_holder) {
            // No holder exists to carry a type yet, so it is worked out from the operation.
            if (code == api_type) return context_default_type(c);
            if (code == api_primary) return c.op.primary;
            // Where the model placed it and how large it made it (after an
            // undelete probe, the size of the file system found there).
            if (code == api_begin) return c.op.place_begin;
            // Size and place come from where the operation was placed, not from the limits or the
            // free area, which have codes of their own.
            if (code == api_size) return c.op.place_size;
            if (is_descriptor_query(code)) return api_descriptor_value(c, c.op.descriptor, code);
        }
        return fail(c, api_no_holder);
    }
    // A false from holder_query is not a failure: the file-system error codes are on both lists
    // and go on to the descriptor, as do codes found only on the descriptor list.
    if (is_holder_query(code) && holder_query(c, h, code, v)) return v;
    return descriptor_query(c, h, code);
}
