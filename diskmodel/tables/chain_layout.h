#pragma once
#include <cstdint>

class stddisk;
class table_holder;

// Where new partitions may go beside an extended chain. The MBR's entry of
// a chain spans it from its first extended boot record to the end of its
// last logical partition; a primary partition inside that span makes a
// table that readers refuse as overlapping, and one whose sectors another
// tool may take for free room of the chain.

// The table a new extended boot record at `start` hangs from, and the entry
// that links it: the nearest table before it that has an extended entry
// (the new record goes into that chain) or else an empty entry.
bool find_linking_entry(const stddisk& disk, uint32_t start, table_holder*& table, int& entry);

// Whether a logical partition from its extended boot record at `first` to
// `last` leaves its chain's extended partition, grown to hold it, clear of
// every primary partition it did not cover before, and lies clear of every
// other logical partition from its extended boot record on.
bool logical_fits(const stddisk& disk, uint32_t first, uint32_t last);

// Whether a primary partition over first..last lies outside every extended
// partition.
bool primary_fits(const stddisk& disk, uint32_t first, uint32_t last);
