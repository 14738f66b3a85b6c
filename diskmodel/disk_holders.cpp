// The disk's side of its holders: the holder unit gives these their bodies
// once holders exist. Until then a disk never has a holder to detach or
// delete.
#include "diskmodel/disk.h"

void plain_disk::detach_holders() {}

void plain_disk::destroy_holders() {}

void stddisk::delete_holder_lists() {}
