/*
 * Builds a computer from what the snapshot driver reports and ties the driver's volumes to the
 * model's partitions. The constructor opens the driver and lists its usable disks; scan_os_volumes
 * later pairs volumes with partitions by disk index and start sector, so the partition trees must
 * be loaded by then. use_nt_machine registers the factory that makes this computer and has to run
 * before the computer is first asked for.
 */
#include "diskmodel/nt/nt_computer.h"

#include "diskmodel/nt/disk_w.h"
#include "diskmodel/nt/snapshot_drive.h"
#include "diskmodel/nt/vol_handler_w.h"
#include "platform/nt/snapshot/driver_address.h"
#include "platform/nt/snapshot/vsl.h"
#include "platform/nt/platform_version.h"
#include "diskmodel/api/api.h"
#include "diskmodel/nt/local_machine.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/partition_trees.h"

#include <cstring>
#include <vector>

using namespace snapshot;

namespace {

constexpr ULONG driver_word_state_3 = 1;
constexpr ULONG driver_word_state_1 = 2;
constexpr ULONG nt4_platform = 4;
constexpr uint32_t nt_letter_mode = 7;
// The model's letter masks start at C; the driver's at A.
constexpr int letter_mask_shift = 2;

// Without an extent the call fetches only the fixed block, whose extent_size tells how much room
// the extents need. With one, the driver also gets the buffer's address, and the address object
// stays alive until the call has returned.
bool volume_info(khandle volume, vsl_volume_info_block& info, vsl_extent* extent) {
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    transient_address address(extent);
    if (extent) {
        info.extent_address = address.value();
        info.extent_size = sizeof *extent;
    }
    return nt_success(vsl_volume_info(volume, &info));
}

// The partitions of a disk's live tree, in table order (the holder list is
// filled only by a later table synchronisation).
void collect_partitions(table_holder* table, std::vector<holder*>& out) {
    if (!table) return;
    for (table_entry& e : table->entries) {
        if (!e.child) continue;
        if (e.child->is_table())
            collect_partitions(static_cast<table_holder*>(e.child), out);
        else if (e.child->is_partition())
            out.push_back(e.child);
    }
}

std::vector<holder*> partitions_of(const stddisk& disk) {
    std::vector<holder*> out;
    collect_partitions(disk.root_table(), out);
    return out;
}

}  // namespace

// Failure shows in open_status, not in an exception: each early return before the disk loop leaves
// the list empty.
nt_computer::nt_computer(uint32_t options) {
    vsl_info info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    if (!nt_success(vsl_init(&info))) {
        open_status = nt_no_driver;
        return;
    }
    const ULONG word = info.driver_word;
    // The two states are accepted separately. A driver word of 3 with only nt_accept_state_3
    // passes this test and stops at the next with nt_driver_state_1.
    if ((word & driver_word_state_3) && !(options & nt_accept_state_3)) {
        open_status = nt_driver_state_3;
        return;
    }
    if ((word & driver_word_state_1) && !(options & nt_accept_state_1)) {
        open_status = nt_driver_state_1;
        return;
    }
    volume_letter_mode = nt_letter_mode;
    if (ULONG(info.platform) == nt4_platform) layout_block = true;
    // The shift drops A and B: a driver mask of 0x0C, for C and D, becomes 0x03.
    free_letters = saved_free_letters = vsl_free_letters() >> letter_mask_shift;
    if (options & nt_set_driver_option) vsl_set_option(1);

    ULONG count = 0;
    if (!nt_success(vsl_disk_count(count))) return;
    for (ULONG index = 1; index <= count; ++index) {
        khandle handle = 0;
        // Skipped disks leave gaps, so a disk's place in the list may differ from its driver
        // index; disk_w keeps the index for matching volumes.
        if (!nt_success(vsl_disk_open(index, handle)) || !handle) continue;
        auto* disk = new disk_w(handle, index);
        // The disk_w constructor reports failure only by leaving present false. Deleting the
        // object also releases the handle, so it must not be released again here.
        if (!disk->present) {
            delete disk;
            continue;
        }
        disk_list_push_back(*this, disk);
    }
}

// The disk_w destructor still calls the driver to release its handle, so vsl_close must come last.
nt_computer::~nt_computer() {
    release_all_volume_handlers(*this);
    list_delete_all(*this);
    vsl_close();
}

vol_handler* nt_computer::create_vol_handler() { return new vol_handler_w; }

void nt_computer::scan_os_volumes() {
    const ULONG count = vsl_volume_count();
    if (count) free_letters = saved_free_letters = vsl_free_letters() >> letter_mask_shift;
    for (ULONG index = 1; index <= count; ++index) {
        khandle volume = 0;
        if (!nt_success(vsl_volume_open(index, volume))) continue;
        vsl_volume_info_block info;
        vsl_extent extent{};
        // Only a volume of exactly one extent belongs to one partition.
        if (!volume_info(volume, info, nullptr) || ULONG(info.extent_size) != sizeof extent ||
            !volume_info(volume, info, &extent) || (ULONGLONG(extent.start) >> 32) != 0) {
            vsl_release(volume);
            continue;
        }
        partition_holder* target = nullptr;
        for (stddisk* d = first_disk; d && !target; d = d->next) {
            auto* w = dynamic_cast<disk_w*>(d);
            if (!w || !w->present || w->index() != ULONG(extent.disk_index)) continue;
            for (holder* h : partitions_of(*d))
                if (!h->volume_handler() && h->start == ULONGLONG(extent.start)) {
                    target = static_cast<partition_holder*>(h);
                    break;
                }
        }
        if (!target) {
            vsl_release(volume);
            continue;
        }
        // The volume handle goes to the new handler here, while the skipping paths above release
        // it themselves.
        target->attach_volume_handler(new vol_handler_w(volume, info));
    }
    // Partitions that no volume matched get a handler without a volume. This must follow the loop
    // above, which takes only partitions that have no handler yet.
    for (stddisk* d = first_disk; d; d = d->next)
        for (holder* h : partitions_of(*d))
            if (!h->volume_handler()) h->attach_volume_handler(new vol_handler_w);
}

// The low byte of the version word is the major version. A word of 0x00000105 gives fat32 1, while
// 0x00000004 or one with the top bit set gives 0; ntfs is 1 in each case.
void nt_computer::mountable_kinds(uint8_t& fat32, uint8_t& ntfs) const {
    const ULONG word = os_version_word();
    ntfs = 1;
    fat32 = !(word & 0x80000000u) && (word & 0xFF) == 5 ? 1 : 0;
}

namespace {

// The model's local computer on this machine: an nt_computer, made with the
// start options.
local_computer* make_nt_computer(uint32_t options) {
    // Mounted volumes stay in use while the model runs: they are checked
    // through snapshots of them.
    set_volume_check(snapshot_check_volume);
    return new nt_computer(options);
}

}  // namespace

void use_nt_machine() {
    set_volume_check(snapshot_check_volume);
    set_local_computer_factory(make_nt_computer);
}

void nt_model_start(uint32_t options) {
    // Registration comes first because get_or_create aborts the process when no factory is set.
    use_nt_machine();
    da_start(options);
}
