#pragma once
#include <cstdint>
#include <functional>
#include <sys/types.h>

// The kernel calls that make a run of an image file or a block device read
// as zeros without the zeros being sent. The defaults are the real calls;
// tests replace single members to reach each fallback.
struct zero_out_calls {
    // fallocate(2): 0, or -1 with errno set.
    std::function<int(int fd, int mode, off_t offset, off_t length)> allocate;
    // BLKZEROOUT over [offset, offset + length): true when the device
    // zeroed the range.
    std::function<bool(int fd, uint64_t offset, uint64_t length)> block_zero_out;
};

zero_out_calls kernel_zero_out_calls();
// The calls in force (process-wide).
zero_out_calls& zero_out_calls_in_use();

// Makes length bytes at offset of fd read as zeros: a block device through
// BLKZEROOUT; a regular file by converting the range to zeros in place, or
// where its file system cannot, by punching a hole (the file keeps its
// size). False when none of these is possible or one failed: the caller
// then writes zeros itself.
bool zero_out_range(int fd, bool block_device, uint64_t offset, uint64_t length);
