#pragma once
#include <cstdint>

class da_computer;
class stddisk;
struct OperationContext;

// Deletes the current partition, or the partition the open operation only
// planned.
void partition_delete(OperationContext& c, bool quiet);

// The LBA form of every type of the disk (of the current holder's disk when
// none is given), after the disk's LBA flag.
void reapply_lba_types(OperationContext& c, stddisk* disk);

// Volume letters, kept while the computer's volume-letter mode is below 8.
// A letter and the computer whose free-letter mask it came from.
void letter_release(uint8_t& letter, da_computer*& computer);
void letter_take(uint8_t& letter, da_computer*& computer, stddisk* disk, uint8_t wanted, bool explicit_choice,
                 bool hidden, uint8_t type);
void context_release_letter(OperationContext& c);
void context_take_letter(OperationContext& c);
void apply_volume_letter(OperationContext& c);

// The partition commands. Each acts on the context operation when it is
// open on the current holder; otherwise it edits the current holder, queues
// a pending operation during a replay and, during the commit, announces
// itself and writes.
void partition_set_active(OperationContext& c);
void partition_set_hidden(OperationContext& c, uint32_t state);
// Whether the table the open operation places its partition in can carry
// the operation's hidden state with the type the partition is written
// with; if not, error 22 is set.
bool context_hidden_state_carried(OperationContext& c);
void partition_set_index(OperationContext& c, uint8_t index);
// 05 and 0F are refused, and 0 unless the context derives the type.
void partition_set_type(OperationContext& c, uint8_t type);
// The LBA flag of the current disk, then the disk's types follow it.
void disk_set_lba_flag(OperationContext& c, uint8_t flag);
// A byte that is no drive letter asks for no letter.
void partition_set_letter(OperationContext& c, uint8_t letter);
// value: a 64-byte label buffer; with tmp set (and so no history record to
// own it) the buffer is freed here.
void partition_set_label(OperationContext& c, uint64_t value);
void set_user_property(OperationContext& c, uint32_t value);
// Overwrites the current partition or free area; passes 0 does nothing.
void partition_wipe(OperationContext& c, uint32_t passes);

struct api_call;
// The partition commands and the lock settings through da_set;
// false for other codes.
bool partition_command(OperationContext& c, api_call& call);
