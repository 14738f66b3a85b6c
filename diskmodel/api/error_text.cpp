/*
 * Turns a last-error code into the text and the two flags a front end shows for it. One constant
 * table holds the meanings: error_meaning_of searches it from the top, and error_meanings hands
 * out the same table for walking. Nothing is allocated or changed, so the references and pointers
 * given out stay valid for the whole run.
 */
#include "diskmodel/api/error_text.h"

#include "diskmodel/api/api_errors.h"

namespace {

// The null text ends the list, not the code, so a new entry needs a text and must stand before the
// last one.
const error_meaning table[] = {
    {api_no_context, "no operation is open (context, create or copy opens one)", false, false},
    {api_no_room, "there is no room for the partition there", true, false},
    {api_no_disk, "no disk is selected, or there is no such disk", false, false},
    {api_no_archive_writer, "no backup writer was given", false, false},
    {api_cannot_plan, "the file system cannot be planned there", true, true},
    {api_unknown_code, "not a keyword, or the code cannot be used this way", false, false},
    {api_no_holder, "no such partition, or none is selected", false, false},
    {api_engine_failed, "the operation failed", false, true},
    {api_cannot_copy, "the source disk cannot be copied onto this one", false, false},
    {api_no_table_room, "the partition table has no room for a partition of that kind", false, false},
    {api_label_failed, "the label cannot be set", false, true},
    {api_stack_empty, "the parameter stack is empty", false, false},
    {api_check_failed, "the file system check failed", false, true},
    {api_cannot_place, "the partition cannot be placed at that place and size", true, true},
    {api_extended_type, "that partition type cannot be set (0, 0x05 and 0x0f are reserved)", false, false},
    {api_not_computed, "that figure is not computed yet", false, false},
    {api_no_computer, "no computer is open", false, false},
    {api_mismatch, "the value differs from the current one", false, false},
    {api_backup_failed, "the backup failed", false, true},
    {api_not_writable, "the disk cannot be written", false, false},
    {api_property_refused, "the change was refused", false, false},
    {api_wipe_failed, "the wipe failed or was cancelled", false, true},
    {api_pending_write, "a pending operation writes those sectors: commit it first", false, false},
    {0, nullptr, false, false},
};

const error_meaning unknown = {0, "unknown error", false, false};

}  // namespace

const error_meaning& error_meaning_of(uint32_t code) {
    // The first entry with the code wins. The end entry is not compared, so its 0 cannot hand a
    // caller a null text; a code without an entry falls through to unknown.
    for (const error_meaning* e = table; e->text; ++e)
        if (e->code == code) return *e;
    return unknown;
}

const error_meaning* error_meanings() { return table; }
