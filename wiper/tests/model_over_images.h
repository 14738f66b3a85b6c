#pragma once
// The partition model over image files (or loop devices) for the wipe
// tests, with a recorder of its hooks and the hooks through which it
// reaches queued user operations. Browsing records
// nothing, as in the programs; queuing turns recording on. With faults set,
// every disk is reached through a fault disk, so that its raw calls can
// fail or raise the cancel flag.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/disks/local_computer.h"
#include "framework/FXQUserDAOperation.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/file_bytes.h"
#include "tools/testsupport/hook_recorder.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace wipe_test {

// A text as one word of a shell script.
inline std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A bash script with its standard error joined to the output.
inline testsupport::command_result shell(const std::string& script) {
    return testsupport::run_command({"bash", "-c", "exec 2>&1\n" + script});
}

// 16 MiB filled with 0x33, a partition at 2048 of 8192 sectors, one after
// it of 8192, and a free tail.
inline std::string partitioned_image(const testsupport::temp_dir& dir) {
    const std::string path = dir.file("disk.img");
    auto r = shell("set -e\nperl -e 'print \"\\x33\" x (16*1024*1024)' > '" + path + "'\n" +
                   "printf 'label: dos\\n2048,8192,6\\n10240,8192,83\\n' | sfdisk -q '" + path + "'\n");
    EXPECT_EQ(r.status, 0) << r.out;
    return path;
}

inline std::vector<char> read_all(const std::string& path) {
    const std::string bytes = testsupport::file_bytes(path);
    return {bytes.begin(), bytes.end()};
}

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

    // Installed before the user-operation hooks, which stay the model's.
    testsupport::hook_recorder hooks;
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
