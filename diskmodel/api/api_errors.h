#pragma once
#include <cstdint>

// The values of the last error (da_get(api_error)); error_text.h holds what
// each means in words.
enum ApiError : uint32_t {
    api_ok = 0,
    api_no_context = 1,  // no operation is open
    api_no_room = 2,     // the place or size does not fit a free area
    api_no_disk = 3,
    api_no_archive_writer = 4,
    api_cannot_plan = 5,  // the engine cannot plan the file system there
    api_unknown_code = 6,
    api_no_holder = 7,
    api_engine_failed = 8,
    api_cannot_copy = 11,    // a disk cannot be copied onto that one
    api_no_table_room = 12,  // the table has no entry for a partition of that kind
    api_label_failed = 13,   // no label kind, no analysis, or the engine failed
    api_stack_empty = 14,
    api_check_failed = 15,
    api_cannot_place = 16,   // the engine refuses the planned place and size
    api_extended_type = 17,  // type 0, 05 or 0F
    api_not_computed = 18,
    api_no_computer = 19,
    api_mismatch = 20,
    api_backup_failed = 21,
    api_not_writable = 22,
    api_property_refused = 23,
    api_wipe_failed = 24,  // a write failed or the wipe was cancelled
    api_pending_write = 25,  // planned from sectors a pending operation writes
};
