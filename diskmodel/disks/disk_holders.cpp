// The disk's side of its holders.
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/disks/intrusive_list.h"
#include "diskmodel/tables/table_walker.h"

// The :: is needed because the member of the same name hides the free function here.
void plain_disk::detach_holders() { ::detach_holders(*this); }

void plain_disk::destroy_holders() { ::destroy_holders(*this); }

plain_disk::~plain_disk() {
    ::detach_holders(*this);
    delete_holder_tree(root);
    delete_holder_tree(baseline_root);
    root = nullptr;
    baseline_root = nullptr;
}

void stddisk::delete_holder_lists() {
    // Each holder is unlinked before its delete, so its destructor runs with null links, and both
    // lists end empty.
    list_delete_all<&holder::next, &holder::prev>(first_free, last_free);
    list_delete_all<&holder::next, &holder::prev>(first_holder, last_holder);
}
