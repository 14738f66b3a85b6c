#pragma once
#include <cstdint>

class da_computer;
class stddisk;
class table_holder;

// Every disk keeps two partition trees: the live tree that edits change and
// the baseline tree, as last read or committed. A rebuild restores the live
// trees from their baselines instead of reading the disks again.

// A deep copy of the tree in root_slot for disk: tables copied without
// their changed flags, partitions keeping their identifiers (on the same
// disk) and with cloned volume handlers that are partners of the originals.
table_holder* build_holder_tree(stddisk& disk, const stddisk& source_disk, table_holder* const* root_slot);

// Reads the tables of every present disk (quietly), lets the computer scan
// the system's volumes when it is opened for the first time, saves the
// baselines and synchronises again with repair, writing nothing. Answers the
// result of the first synchronisation.
bool load_computer_disks(da_computer& computer);
// The same for one disk of its computer.
bool load_disk_tables(stddisk& disk);
// Saves the disk flags; the live tree becomes the baseline when there is
// none yet.
void save_baseline(stddisk& disk);
// The live trees become the new baselines (after the tables were written).
void commit_all_disks();
// The live trees go back to their baselines.
void revert_all_disks();
// Deletes the live and the baseline tree of the disk.
void destroy_disk_trees(stddisk& disk);
// Every partition of the computer, in both trees, lets go of its volume
// handler.
void release_all_volume_handlers(da_computer& computer);
