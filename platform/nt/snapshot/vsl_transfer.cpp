/*
 * Sends the driver one transfer_block after another until count sectors are done, moving on by the
 * number the driver reports and not by the number asked. A count of 0 succeeds without a request,
 * and a failure leaves the earlier chunks transferred.
 */
#include "platform/nt/snapshot/vsl_transfer.h"

#include "platform/nt/snapshot/driver_address.h"
#include "platform/nt/snapshot/vsl_objects.h"

namespace snapshot {

NTSTATUS vsl_transfer(ULONG function, ULONG id, ULONGLONG first, ULONG count, unsigned char* buffer,
                      ULONG sector_size) {
    while (count) {
        const ULONG chunk = count < max_transfer_sectors ? count : max_transfer_sectors;
        transient_address address(buffer);
        if (!address.value()) return STATUS_NO_MEMORY;
        transfer_block block{};
        block.id = id;
        block.sector = first;
        block.count = chunk;
        block.buffer = address.value();
        NTSTATUS status = vsl_request(function, &block, sizeof block);
        if (!nt_success(status)) return status;
        ULONG done = block.done;
        // A driver that reports nothing done would be asked again for ever.
        if (done == 0 || done > chunk) return STATUS_IO_DEVICE_ERROR;
        first += done;
        // After 3 sectors of 512 bytes the next request starts 1536 bytes on; the product is taken
        // in 64 bits.
        buffer += static_cast<ULONGLONG>(done) * sector_size;
        count -= done;
    }
    return STATUS_SUCCESS;
}

}  // namespace snapshot
