#pragma once
// The operation script: a "[state]" section that binds the script's disks
// and partitions to the machine's, then "[commands]", keyword and argument
// pairs fed to da_set up to the closing keyword `commit`.

#include <cstdint>

#include "bootexec/loader/load_result.h"
#include "diskmodel/diskmodel.h"  // disk_fingerprint: the checksum a disk line names

// Binds, locks and checks what the state section names and records the
// commands in the model's history. On load_check_error *detail is the
// message of the failed check. A `trace` line names the sector that holds
// the drive-letter record: it is taken only when that sector lies on the
// bound disk and begins with the 196 bytes of trace_record (null: never).
load_result parse_script(const char* text, const resizer::EngineMessage** detail,
                         const uint8_t* trace_record);
