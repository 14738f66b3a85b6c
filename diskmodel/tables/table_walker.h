#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "diskmodel/tables/table_holder.h"

class stddisk;

enum walk_mode : uint32_t {
    walk_repair = 0x1,    // drop EMBRs that hold no partition
    walk_write = 0x2,     // write every changed table when it is finished
    walk_list_all = 0x4,  // list removed holders too
    walk_quiet = 0x8,     // neither flag overlaps nor list holders
    walk_no_ids = 0x10,   // partitions read now take identifier 0
};

// Visits a disk's partition tree in its fixed order, reading tables that
// are not in memory yet, repairing the EMBR chain and writing changed
// tables on the way up.
//
// The MBR comes first. Within a table, pass 0 visits the data entries in
// index order and pass 1 the extended links, each descending into the table
// it links to; a table is finished when both passes are done.
//
// A full walk: construct, then repeat load() and next() until next()
// answers false.
class table_walker {
public:
    // root_slot: the pointer that holds the tree root; null takes the disk's
    // live tree.
    table_walker(stddisk& disk, uint32_t mode, table_holder** root_slot = nullptr);

    // The holder of the visited entry (null for an empty entry).
    holder* current() const;
    // Visits the current position: creates its holder when missing, reads a
    // new table, repairs, lists. True only when there is no tree to walk.
    bool load();
    using leave_callback = void (*)(void* argument);
    // Moves to the next position; false when the walk is complete.
    bool next(leave_callback callback = nullptr, void* argument = nullptr);

    // The visited entry is a data entry (pass 0) with a holder.
    bool at_partition() const { return cur_type != 0 && pass == 0 && current() != nullptr; }
    bool in_mbr() const { return table == nullptr || table->is_mbr(); }
    // Tables entered above the visited position (0 at the MBR itself).
    uint32_t nesting() const { return uint32_t(depth_stack.size()); }

    bool first_logical = false;
    stddisk& disk;
    uint32_t cur_start = 0;
    uint32_t cur_size = 0;
    uint32_t ext_base = 0;    // start of the outermost extended partition, as on disk
    uint32_t chain_base = 0;  // where the outermost extended partition starts now
    uint32_t max_end = 0;     // last sector of the data partitions since the chain began
    uint8_t pass = 0;
    int32_t depth_a = 0;  // type-0F links, links after a visible 05, hidden links
    int32_t depth_b = 0;  // links after another visible extended entry, hidden links
    int32_t depth_c = 0;  // type-0F links, hidden links
    uint8_t index = 0;
    table_holder* table = nullptr;  // null at the root
    uint8_t cur_type = 5;           // the root is visited like a link
    uint32_t mode;
    bool error = false;      // a table could not be read or written
    bool unwritten = false;  // a changed table due for writing was not written

private:
    struct depth_step {
        int32_t a, b, c;
    };
    void set_current(holder* h);
    void position();
    void read_table(table_holder& t);
    bool repair(table_holder& t);
    bool writable(const table_holder& t) const;
    // Whether the commit writes the table as it stands: a walk that does
    // not write it settles its flags as its writer would, so that a planned
    // change shows them.
    bool due_for_writing(const table_holder& t) const;
    void write_table(table_holder& t);
    depth_step depth_for_link() const;

    table_holder** root_slot;
    std::vector<depth_step> depth_stack;
    std::set<uint32_t> tables_seen;  // table sectors visited in this walk
    bool finished = false;
};

// Runs a whole walk; answers false when a table due for writing was not
// written.
bool walk_disk_tables(stddisk& disk, uint32_t mode, table_holder** root_slot = nullptr);

// Detaches the holders, deletes every holder of the live tree and forgets
// the tree.
void destroy_holders(stddisk& disk);
// Deletes a table with everything below it.
void delete_holder_tree(table_holder* table);
