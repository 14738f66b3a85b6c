/*
 * Keeps the process-wide list of computers and the list of disks each computer owns. The list work
 * is done by shared templates bound to the next and prev members; the functions that add a disk
 * also set its computer pointer, through which the disk later unlinks itself when destroyed.
 * next_disk joins the separate disk lists into one walk, and lookup by number, syncing and
 * flushing are loops over it.
 */
#include "diskmodel/disks/computer.h"

#include <cstdlib>

#include "diskmodel/disks/intrusive_list.h"

namespace {

da_computer* g_first_computer = nullptr;
da_computer* g_last_computer = nullptr;
uint32_t g_next_computer_number = 1;

constexpr auto computer_next = &da_computer::next;
constexpr auto computer_prev = &da_computer::prev;
constexpr auto disk_next = &stddisk::next;
constexpr auto disk_prev = &stddisk::prev;

}  // namespace

da_computer::da_computer() : number(g_next_computer_number++) {
    // Computers still standing when the process ends are deleted with their
    // disks. Registered on first use, so it runs before the model's static
    // state (the shared sector buffer) is destroyed.
    static const bool registered = std::atexit([] { delete_computers(); }) == 0;
    (void)registered;
    list_push_back<computer_next, computer_prev>(g_first_computer, g_last_computer, this);
}

da_computer::~da_computer() {
    list_remove<computer_next, computer_prev>(g_first_computer, g_last_computer, this);
    // This has to happen in the destructor body, while first_disk and last_disk still exist: a
    // disk's own destructor reaches back into its computer's list.
    list_delete_all(*this);
}

da_computer* first_computer() { return g_first_computer; }

da_computer* next_computer(const da_computer* after, computer_predicate pred) {
    for (da_computer* c = after ? after->next : g_first_computer; c; c = c->next)
        if (!pred || pred(c)) return c;
    return nullptr;
}

da_computer* find_computer_by_number(uint32_t n) {
    for (da_computer* c = g_first_computer; c; c = c->next)
        if (c->number == n) return c;
    return nullptr;
}

void delete_computers(computer_predicate pred) {
    da_computer* c = g_first_computer;
    while (c) {
        // The successor is read first because deleting c takes its links with it.
        da_computer* following = c->next;
        if (!pred || pred(c)) delete c;
        c = following;
    }
}

void disk_list_push_front(da_computer& c, stddisk* disk) {
    list_push_front<disk_next, disk_prev>(c.first_disk, c.last_disk, disk);
    disk->computer = &c;
}

void disk_list_push_back(da_computer& c, stddisk* disk) {
    list_push_back<disk_next, disk_prev>(c.first_disk, c.last_disk, disk);
    disk->computer = &c;
}

void disk_list_insert_after(da_computer& c, stddisk* after, stddisk* disk) {
    list_insert_after<disk_next, disk_prev>(c.first_disk, c.last_disk, after, disk);
    disk->computer = &c;
}

// disk->computer is left as it was; adding the disk to another computer is what changes the owner.
bool disk_list_remove(da_computer& c, stddisk* disk) {
    return list_remove<disk_next, disk_prev>(c.first_disk, c.last_disk, disk);
}

void list_delete_all(da_computer& c) { list_delete_all<disk_next, disk_prev>(c.first_disk, c.last_disk); }

stddisk* disk_list_nth(const da_computer& c, uint32_t n) { return list_nth<disk_next>(c.first_disk, n); }

uint32_t disk_list_count(const da_computer& c) { return list_count<disk_next>(c.first_disk); }

uint32_t disk_position(const da_computer& c, const stddisk* disk) {
    return list_position<disk_next>(c.first_disk, disk);
}

stddisk* next_disk(const stddisk* disk) {
    const da_computer* c = nullptr;
    if (disk) {
        if (disk->next) return disk->next;
        c = disk->computer;
        // Without this return a disk outside every computer would leave c null, and the search
        // below would start over at the first computer.
        if (!c) return nullptr;
    }
    // A null c starts at the head of the computer list; otherwise the search goes on behind the
    // computer just finished. Computers without disks are passed over.
    for (c = next_computer(c); c; c = next_computer(c))
        if (c->first_disk) return c->first_disk;
    return nullptr;
}

stddisk* find_disk_by_number(uint32_t n) {
    // Disks number themselves from 1, so 0 can stand for no disk.
    if (n == 0) return nullptr;
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d))
        if (d->number == n) return d;
    return nullptr;
}

stddisk* first_bios_disk(const stddisk* disk) {
    if (!disk || !disk->has_bios_number) return nullptr;
    return find_bios_disk(disk->computer, 0x80);
}

stddisk* find_bios_disk(const da_computer* c, uint8_t bios_number) {
    if (!c) return nullptr;
    for (stddisk* d = c->first_disk; d; d = d->next)
        if (d->has_bios_number && d->bios_number == bios_number) return d;
    return nullptr;
}

bool sync_written_disks() {
    bool all = true;
    // transfer clears unsynced only when the sync succeeds, so a disk that failed is tried again
    // on the next call.
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d))
        if (d->unsynced && !d->transfer(disk_sync, 0, nullptr, 1, transfer_scratch)) all = false;
    return all;
}

// Disks without pending writes are asked too, and the results are dropped. Unlike a sync, a failed
// flush is tried again by transfer and may then be put to the I/O error hook.
void flush_all_disks() {
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d))
        d->transfer(disk_flush, 0, nullptr, 1, transfer_scratch);
}
