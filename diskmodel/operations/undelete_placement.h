#pragma once
#include <cstdint>
#include <optional>

#include "diskmodel/tables/free_areas.h"

class stddisk;
struct ContextOperation;
namespace resizer {
struct PartitionDescriptor;
}

// Where the restore of a deleted partition may lie, and how large it is.
//
// A partition that today's tools made begins on a 1 MiB boundary and ends
// where the next one begins, between two cylinder ends. The free area it
// leaves when deleted ends at the last whole cylinder end before the next
// partition, so it is shorter than the volume that still lies there: the
// restore works in the whole run of unused sectors instead, and gives the
// partition its file system's size, rounded up to a cylinder end only where
// that stays inside the run.

// The room of a restore whose volume begins at `begin`: the unused sectors
// around it, from the end of the listed holder before it to the sector
// before the next one, or the disk's last sector. None when the begin is 0,
// lies in no free area, or a requested size reaches a listed holder.
std::optional<sector_span> undelete_room(const stddisk& disk, uint32_t begin, uint32_t size);

// The size of the partition restored for the file system found at the
// operation's placement begin, inside the room that ends at `room_last`.
// Where no file system was found, the room up to its last cylinder end,
// as the free area has it.
uint32_t undelete_size(const ContextOperation& o, stddisk& disk, const resizer::PartitionDescriptor& found,
                       uint32_t room_last);
