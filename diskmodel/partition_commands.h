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
