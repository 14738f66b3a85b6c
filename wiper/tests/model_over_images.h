#pragma once
// The partition model over image files for the wipe tests, with the hooks
// through which it reaches queued user operations. Browsing records
// nothing, as in the programs; queuing turns recording on. With faults set,
// every disk is reached through a fault disk, so that its raw calls can
// fail or raise the cancel flag.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/local_computer.h"
#include "framework/FXQUserDAOperation.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"

namespace wipe_test {

inline bool apply_hook(uint32_t, uint32_t, uint32_t* value) { return value && applyUserOperation(*value); }
inline void release_hook(uint32_t serial) { releaseUserOperation(serial); }
inline void record_hook(uint32_t, uint32_t*, uint32_t*, uint32_t* value, uint32_t* extra) {
    if (value && extra) recordUserOperationWeight(*value, extra);
}

class model_over_images {
public:
    explicit model_over_images(const std::vector<std::string>& images, bool faults = false) {
        device_discovery s;
        s.disks = images;
        if (faults) {
            s.open_disk = [this](const std::string& path) -> stddisk* {
                auto image = testsupport::image_disk::open(path);
                if (!image) return nullptr;
                auto* d = new testsupport::fault_disk(*image);
                inner_.push_back(std::move(image));
                d->present = true;
                disk_list_push_back(*local_computer::instance(), d);
                disks.push_back(d);
                return d;
            };
        } else {
            s.open_disk = [](const std::string& entry) {
                std::string why;
                return open_given_disk(entry, 512, why);
            };
        }
        set_device_discovery(s);
        da_init();
        da_start(start_record);
        da_set(api_tmp, 1);
        user_property_apply_hook_set(apply_hook);
        user_property_release_hook_set(release_hook);
        user_property_record_hook_set(record_hook);
    }
    ~model_over_images() {
        // The fault disks go with the computer, before the images they use.
        da_stop();
        deleteAllUserOperations();
        set_device_discovery(std::nullopt);
    }
    model_over_images(const model_over_images&) = delete;
    model_over_images& operator=(const model_over_images&) = delete;

    std::vector<testsupport::fault_disk*> disks;

private:
    std::vector<std::unique_ptr<testsupport::image_disk>> inner_;
};

// Selects the holder of disk 1 that begins at begin, without recording.
inline bool select_holder_at(std::uint32_t begin) {
    da_set(api_disk_num, 1);
    da_set(api_holder, 0);
    for (da_set(api_next_disk, 0); da_get(api_holder); da_set(api_next_disk, 0))
        if (std::uint32_t(da_get(api_begin)) == begin) return true;
    return false;
}

// The id of the partition of disk 1 that begins at begin, 0 for none.
inline std::uint32_t holder_id_at(std::uint32_t begin) {
    da_set(api_push, api_stack_mark);
    da_set(api_push, api_tmp);
    da_set(api_tmp, 1);
    const std::uint32_t id = select_holder_at(begin) ? std::uint32_t(da_get(api_id)) : 0;
    da_set(api_pop, api_stack_mark);
    return id;
}

}  // namespace wipe_test
