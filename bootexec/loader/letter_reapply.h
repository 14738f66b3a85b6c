#pragma once
// The start after a script run: every volume gets back the letter it had
// before the operations, as the drive-letter record keeps it.

#include <cstdint>
#include <vector>

#include "bootexec/loader/letter_record.h"

class holder;

// The letter a partition had when the record was written: 'C' + i for the
// first entry i with the signature of the partition's disk and its start;
// 0 when none has them.
uint8_t recorded_letter(const letter_state_record& record, uint32_t disk_signature, uint32_t start);

// One letter change: the partition and the letter it is to have (0 none).
struct letter_change {
    uint32_t holder_id;
    uint8_t letter;
};

// The changes that give every partition with a volume handler of the
// current computer its recorded letter: first every letter taken away that
// is in the way (or belongs to no volume the system has), then every letter
// given. Each change locks its partition's volume first (one lock progress
// report for all); then each is queued through the operations API.
std::vector<letter_change> queue_letter_changes(const letter_state_record& record);

// Starts the model on the machine's disks with recording on and queues the
// changes above; the caller shows and commits them.
void reapply_letters(const letter_state_record& record);
