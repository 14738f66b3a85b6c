#pragma once
#include <cstdint>

#include "diskmodel/api/api_codes.h"

// The operations API: the one way front ends read and change the partition
// model. Nothing here throws; every failure leaves a value in the last
// error (da_get(api_error)), which the next call clears. Values are 64-bit:
// numbers use the low 32 bits, bytes the low 8, flags any non-zero value,
// and texts, records and objects are pointers that the model keeps owning.

// Registers the file-system processors and enables the engine. Once, first.
void da_init();
// Starts the model afresh: option 0x100 starts with recording on (tmp 0),
// 0x200 opens no local computer (until open_local).
void da_start(uint32_t options);
// Empties the model: no computer, no analysis, nothing recorded.
void da_stop();
// Rebuilds the model from the disks as read, with nothing recorded.
void da_reload();
uint64_t da_get(uint32_t code);
uint64_t da_set(uint32_t code, uint64_t value);

constexpr uint32_t start_record = 0x100;    // recording on from the start
constexpr uint32_t start_no_local = 0x200;  // no local computer

// Restores every live partition tree from its baseline, the letter masks
// and identifier counter from their checkpoints, and analyses again.
void model_rebuild();
