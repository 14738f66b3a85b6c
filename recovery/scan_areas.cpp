/*
 * Walks the disk model with two nested cursors, moving each with a set call and reading back where
 * it landed, and collects the free regions. The outer walk ends when the current disk reads 0, the
 * inner one when the holder reads 0.
 */
#include "recovery/scan_areas.h"

#include "diskmodel/diskmodel.h"

std::vector<scan_area> collectScanAreas(model_port& model) {
    std::vector<scan_area> areas;
    model.set(api_computer_local, 0);
    model.set(api_sort_computer, uint32_t(model.get(api_computer)));
    model.set(api_cur_disk, 0);
    for (;;) {
        model.set(api_disk_next, 1);
        const uint32_t disk = uint32_t(model.get(api_cur_disk));
        if (disk == 0) break;
        model.set(api_sort_disk, disk);
        // Clearing the holder makes the region walk start afresh for this disk.
        model.set(api_holder, 0);
        for (;;) {
            model.set(api_next_sort, 0);
            if (model.get(api_holder) == 0) break;
            if (model.get(api_is_free) != 0)
                areas.push_back({uint32_t(model.get(api_cur_disk)), uint32_t(model.get(api_begin)),
                                 uint32_t(model.get(api_size))});
        }
    }
    return areas;
}
