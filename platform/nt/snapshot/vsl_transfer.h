#pragma once
// Sector transfers of disks and volumes, cut into requests of at most
// max_transfer_sectors sectors.

#include "platform/nt/snapshot/vsl_blocks.h"

namespace snapshot {

NTSTATUS vsl_transfer(ULONG function, ULONG id, ULONGLONG first, ULONG count, unsigned char* buffer,
                      ULONG sector_size);

}  // namespace snapshot
