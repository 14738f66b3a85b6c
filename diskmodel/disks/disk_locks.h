#pragma once
#include <cstdint>

#include "resizer/generic/cancel_flag.h"

class holder;
class stddisk;

// The partitions of the disk whose volume is not locked yet (volume state
// 0); partitions without a volume handler answer 2 and do not count.
uint32_t count_lockable(const stddisk& disk);
// Locks every holder of the disk's tree with the mode (vol_lock_mode bits),
// reporting progress through the lock-progress hook unless quiet. With mode
// bit 0 the first refusal stops the pass; a refusal that stops it, or the
// cancel request, unlocks what was locked and answers false.
bool lock_disk(stddisk& disk, uint32_t mode, const resizer::CancelFlag* cancel, bool quiet);
// Unlocks the holders of the disk's tree in walk order, up to stop_at
// (exclusive; null: all).
void unlock_disk(stddisk& disk, uint32_t mode, const holder* stop_at);
// unlock_disk on every disk of every computer.
void unlock_all_disks(uint32_t mode, const holder* stop_at);
