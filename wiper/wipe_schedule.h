#pragma once
// Queues the wipes of a selection in the disk model's history, after a mark
// that going back takes them all away with.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "wiper/algorithm_wipe_operation.h"

class WAlgorithm;
class FXQDaBrowserItem;
struct WiperWizardData;

// One selected target: a disk by its number, a free area by its disk and
// first sector, a partition by its disk and holder id (primary or logical
// partitions alone take an after-wipe action).
struct wipe_selection {
    wipe_target target;
    std::uint32_t disk;
    std::uint32_t begin = 0;
    std::uint32_t holder_id = 0;
    bool partition = false;
};

// The target a disk-browser item stands for: a disk or the extended
// partition (the disk as a whole), a free area, a primary or logical
// partition (by its id), or another holder (by its first sector, wiped
// exactly). None for the computer.
std::optional<wipe_selection> wipe_selection_of(const FXQDaBrowserItem& item);

// What becomes of a wiped partition.
enum wipe_after : int { wipe_keep = 0, wipe_delete = 1, wipe_reformat = 2 };

constexpr std::uint32_t wipe_schedule_mark = 255;

// Records an operation mark with the value.
void mark_wipe_operations(std::uint32_t value);
// Undoes the history down to and including the newest mark with the value.
void undo_to_mark(std::uint32_t value);

// After the mark 255: per disk its clearing and a whole-disk wipe, per free
// area or partition whose disk is not selected a wipe of its range, then
// per such partition its deletion or re-format (with the file system it has
// now) unless after is wipe_keep. Nothing is queued without an algorithm
// that may run. The model's selection is as it was afterwards. Answers the
// operations queued, in order.
std::vector<AlgorithmWipeOperation*> build_wipe_operations(std::span<const wipe_selection> selection,
                                                           WAlgorithm* algorithm, int after,
                                                           std::atomic<int>* error);

// The same for the wizard's selected items, with the algorithm, the
// after-wipe choice and the failure cell of its record. Items that stand
// for no target are left out.
std::vector<AlgorithmWipeOperation*> build_wipe_operations(WiperWizardData& data,
                                                           std::span<const FXQDaBrowserItem* const> items);
