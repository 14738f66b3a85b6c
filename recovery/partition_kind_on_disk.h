#pragma once
#include <cstdint>

class simpledisk;

// What the disk itself tells of the kind of partition a found volume was.
enum class kind_on_disk { unknown, primary, logical };

// Reads the disk's table sector and the free sectors of the MiB before the
// volume. Logical: the volume lies inside the extended partition of the
// disk's table, or an extended boot record lies in those free sectors, one
// whose first entry leads to the volume or one emptied of its partition
// (a delete of a logical partition leaves it so). Primary: no such record
// lies there, the volume is outside the extended partition and begins on a
// 1 MiB boundary, where today's tools place primary and logical partitions
// alike, each logical one after its record. Unknown otherwise, and when a
// sector cannot be read. free_start: the first sector of the free area the
// volume begins in.
kind_on_disk partitionKindOnDisk(simpledisk& disk, uint32_t free_start, uint32_t volume_start);
