#include "diskmodel/linux/zero_out.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

zero_out_calls kernel_zero_out_calls() {
    zero_out_calls c;
    c.allocate = [](int fd, int mode, off_t offset, off_t length) {
        return fallocate(fd, mode, offset, length);
    };
    c.block_zero_out = [](int fd, uint64_t offset, uint64_t length) {
        uint64_t range[2] = {offset, length};
        return ioctl(fd, BLKZEROOUT, range) == 0;
    };
    return c;
}

zero_out_calls& zero_out_calls_in_use() {
    static zero_out_calls calls = kernel_zero_out_calls();
    return calls;
}

bool zero_out_range(int fd, bool block_device, uint64_t offset, uint64_t length) {
    if (length == 0) return true;
    zero_out_calls& k = zero_out_calls_in_use();
    // The kernel itself writes zeros where the device has no zeroing
    // command, so a refusal here means a range it cannot take.
    if (block_device) return k.block_zero_out(fd, offset, length);
    // Zero-range keeps the blocks allocated, so a later write there cannot
    // run out of space; a hole frees them and reads as zeros all the same.
    // Either way the file keeps its size.
    if (k.allocate(fd, FALLOC_FL_ZERO_RANGE | FALLOC_FL_KEEP_SIZE, off_t(offset), off_t(length)) == 0)
        return true;
    return k.allocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(offset), off_t(length)) == 0;
}
