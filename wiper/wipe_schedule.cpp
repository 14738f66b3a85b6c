/*
 * Turns the items picked in the disk browser into wipe operations in the model's history. Items
 * first become plain selections, then one loop selects each target in the model and queues its
 * operation, and a second loop queues what happens to the wiped partitions. A mark set before the
 * first operation lets undo_to_mark take the whole batch back.
 */
#include "wiper/wipe_schedule.h"

#include <algorithm>

#include "diskmodel/diskmodel.h"
#include "views/FXQDaBrowserItem.h"
#include "wiper/algorithm.h"
#include "wiper/wiper_wizard_data.h"

namespace {

// Picking the extended partition counts as well, since wipe_selection_of turns it into a disk
// target.
bool disk_selected(std::span<const wipe_selection> selection, std::uint32_t disk) {
    return std::any_of(selection.begin(), selection.end(), [disk](const wipe_selection& s) {
        return s.target == wipe_target::disk && s.disk == disk;
    });
}

}  // namespace

std::optional<wipe_selection> wipe_selection_of(const FXQDaBrowserItem& item) {
    if (const auto* disk = dynamic_cast<const FXQDaDisk*>(&item)) return wipe_selection{wipe_target::disk, disk->disk};
    if (const auto* extended = dynamic_cast<const FXQDaExtended*>(&item))
        return wipe_selection{wipe_target::disk, extended->disk};
    const auto* holder = dynamic_cast<const FXQDaHolder*>(&item);
    if (!holder) return std::nullopt;
    switch (holder->kind) {
    case DA_FREE: return wipe_selection{wipe_target::free_area, holder->disk, holder->start};
    case DA_PRIMARY:
    case DA_LOGICAL: return wipe_selection{wipe_target::holder, holder->disk, holder->start, holder->id, true};
    default: return wipe_selection{wipe_target::holder, holder->disk, holder->start};
    }
}

void mark_wipe_operations(std::uint32_t value) {
    da_set(api_push, api_tmp);
    da_set(api_tmp, 0);
    da_set(api_op_mark, value);
    da_set(api_pop, api_tmp);
}

// Reads the mark, undoes a step and reads again until the value turns up; the undo after the loop
// then takes the mark itself away.
void undo_to_mark(std::uint32_t value) {
    da_set(api_push, api_tmp);
    da_set(api_tmp, 0);
    std::uint64_t m = da_undo_redo_mark(false, 0);
    while (m != value) {
        const std::uint64_t was = m;
        da_undo_redo(false, false, 0);
        m = da_undo_redo_mark(false, 0);
        // An undo that leaves the value unchanged ends the loop, which could otherwise spin
        // forever on a mark that is not there.
        if (m == was) break;
    }
    da_undo_redo(false, false, 0);
    da_set(api_pop, api_tmp);
}

std::vector<AlgorithmWipeOperation*> build_wipe_operations(std::span<const wipe_selection> selection,
                                                           WAlgorithm* algorithm, int after,
                                                           std::atomic<int>* error) {
    std::vector<AlgorithmWipeOperation*> queued;
    // Returning before the first push means there is nothing to pop and no mark is left in the
    // history.
    if (!algorithm || !algorithm->isValid()) return queued;
    da_set(api_push, api_stack_mark);
    da_set(api_push, api_cur_disk);
    da_set(api_push, api_sort_disk);
    da_set(api_push, api_holder);
    da_set(api_push, api_tmp);
    da_set(api_tmp, 0);
    mark_wipe_operations(wipe_schedule_mark);

    struct after_action {
        std::uint32_t holder_id;
        std::uint32_t fs;
    };
    std::vector<after_action> actions;
    // Read before the loop moves the model's selection, and set again for each target that is
    // looked up by its position.
    const std::uint64_t computer = da_get(api_computer);
    for (const wipe_selection& s : selection) {
        if (s.target == wipe_target::disk) {
            da_set(api_cur_disk, s.disk);
            da_set(api_sort_disk, s.disk);
            // The clearing is queued ahead of the wipe, so the history holds them in that order
            // for the disk.
            da_set(api_clear_disk, 0);
        } else {
            // The whole-disk wipe already covers this target. With disk 0 and one of its
            // partitions selected, only the disk is queued, and the partition gets no after-wipe
            // action either.
            if (disk_selected(selection, s.disk)) continue;
            if (s.target == wipe_target::free_area || !s.holder_id) {
                da_set(api_computer, computer);
                da_set(api_cur_disk, s.disk);
                da_set(api_find_interior, s.begin);
            } else {
                da_set(api_id, s.holder_id);
            }
            da_set(api_sort_disk, s.disk);
            // The file system is read while the partition is still selected; the second loop
            // formats with this remembered value.
            if (s.partition && s.target == wipe_target::holder)
                actions.push_back({s.holder_id, static_cast<std::uint32_t>(da_get(api_fs))});
        }
        auto* op = new AlgorithmWipeOperation(algorithm, s.target, error);
        op->historySerial = static_cast<FXuint>(da_set(api_user_property, op->id));
        queued.push_back(op);
    }
    // A separate loop, so that every wipe is queued before the first deletion or format.
    if (after != wipe_keep) {
        for (const after_action& a : actions) {
            da_set(api_id, a.holder_id);
            if (after == wipe_delete)
                da_set(api_delete, 0);
            else
                da_set(api_format, a.fs);
        }
    }
    // Popping down to the mark pushed first restores the disk, sort disk, holder and api_tmp
    // together.
    da_set(api_pop, api_stack_mark);
    return queued;
}

// The operations receive the address of data.operationError, so the record must outlive them.
std::vector<AlgorithmWipeOperation*> build_wipe_operations(WiperWizardData& data,
                                                           std::span<const FXQDaBrowserItem* const> items) {
    std::vector<wipe_selection> selection;
    for (const FXQDaBrowserItem* item : items)
        if (item)
            if (auto s = wipe_selection_of(*item)) selection.push_back(*s);
    return build_wipe_operations(selection, data.chosenAlgorithm(), data.afterWipeChoice, &data.operationError);
}
