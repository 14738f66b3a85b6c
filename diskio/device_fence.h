#pragma once
#include <sys/stat.h>

// The device fence keeps test builds off every block device that is not a
// loop device: regular files pass, block devices only with the loop major
// (7) or as partitions of a loop device (extended major 259 with a loop
// device as parent), everything else is refused. It is built in unless DEVICE_FENCE is
// off (production builds only).

constexpr unsigned loop_major = 7;
constexpr unsigned extended_major = 259;

bool device_fence_on();
// The verdict on a file's status with the fence on or off.
bool device_fence_allows(const struct stat& st, bool fence_on);
// Looks at the path (following links) without opening it.
bool device_fence_allows_path(const char* path, bool fence_on = device_fence_on());
// open(2) behind the fence: the path is checked before it is opened and the
// descriptor after. Refused: -1 with errno EPERM.
int fenced_open(const char* path, int flags, mode_t mode = 0);
