#pragma once
#include <cstdint>

class partition_holder;
class stddisk;
struct PartitionHandover;

// Places a new partition in the disk's tables and re-synchronises (with
// repair; writing the disk when write is set).
//
// A primary takes the MBR's first empty entry. A logical partition gets a
// new EMBR at start - offset, linked from the nearest table before it that
// has an extended entry (the new EMBR is inserted into that chain) or else
// an empty entry; so a logical after the last one hangs from the last EMBR
// and one before the first from the MBR's extended entry. offset is the
// partition's start relative to its table (for a primary, its start).
//
// index below 4 asks for that entry of the table, opened with
// make_entry_free. With a handover the partition takes its identifier and
// its volume handler. Answers null, changing nothing, when no table or
// entry is available, or when the partition would lie inside an extended
// partition (a primary) or make one cover a primary partition (a logical).
partition_holder* create_partition(uint32_t start, uint32_t offset, uint32_t size, bool primary,
                                   stddisk* disk, uint8_t type, PartitionHandover* handover, bool write,
                                   uint8_t index);
