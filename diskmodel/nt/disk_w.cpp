#include "diskmodel/nt/disk_w.h"

#include "platform/nt/snapshot/vsl.h"
#include "diskmodel/disks/chs.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace snapshot;

namespace {

constexpr uint32_t max_heads_byte = 255;
constexpr uint32_t max_sectors_byte = 63;
constexpr uint8_t first_bios_number = 0x80;
constexpr uint32_t max_bios_cylinder = 1023;
constexpr uint32_t io_read = disk_read, io_write = disk_write, io_layout = disk_flush;
constexpr uint8_t boot_manager_hidden_type = 0xBB;
constexpr uint8_t active_boot = 0x80;

// The tables of a disk: the MBR, then each table an extended entry links to.
void collect_tables(table_holder* table, std::vector<table_holder*>& out) {
    if (!table) return;
    out.push_back(table);
    for (table_entry& e : table->entries)
        if (e.child && e.child->is_table()) collect_tables(static_cast<table_holder*>(e.child), out);
}

// The drive layout the driver hands to the system: a count, then four
// 32-byte entries per table, each marked for rewriting.
std::vector<unsigned char> layout_block(const stddisk& disk) {
    std::vector<table_holder*> tables;
    collect_tables(disk.root_table(), tables);
    const ULONG count = static_cast<ULONG>(tables.size() * 4);
    std::vector<unsigned char> block(layout_header_size + count * sizeof(layout_entry), 0);
    snapshot::le32 n;
    n = count;
    std::memcpy(block.data(), &n, sizeof n);
    size_t at = layout_header_size;
    for (table_holder* t : tables)
        for (const table_entry& e : t->entries) {
            layout_entry out{};
            out.rewrite = 1;
            if (!e.empty()) {
                out.start = e.child ? ULONGLONG{e.child->start} * disk.sector_size : 0;
                out.length = ULONGLONG{e.count()} * disk.sector_size;
                out.hidden_sectors = e.start();
                out.type = e.hidden ? boot_manager_hidden_type : e.type();
                out.boot = e.boot() >= active_boot ? 1 : 0;
            }
            std::memcpy(block.data() + at, &out, sizeof out);
            at += sizeof out;
        }
    return block;
}

}  // namespace

bool disk_w::rewrite_tables() {
    std::vector<table_holder*> tables;
    collect_tables(root_table(), tables);
    for (table_holder* t : tables) t->set_table_changed(true);
    if (!sync_disk_tables(computer, sync_write, this)) return false;
    // What was written reaches the disk through the driver's flush.
    if (!nt_success(vsl_disk_flush(handle_))) return false;
    unsynced = false;
    return true;
}

disk_w::disk_w(khandle handle, uint32_t index) : handle_(handle), index_(index) {
    vsl_disk_info_block info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    if (!nt_success(vsl_disk_info(handle, &info))) return;
    const ULONGLONG total = info.total_sectors;
    const ULONG flags = info.flags;
    if (ULONG(info.sectors_per_track) == 0 || !(flags & disk_flag_valid) || total == 0 ||
        (flags & disk_flag_own_disk))
        return;

    const ULONG heads = info.heads;
    geometry.head = static_cast<uint8_t>(std::min<ULONG>(heads ? heads - 1 : 0, max_heads_byte));
    geometry.sector = static_cast<uint8_t>(std::min<ULONG>(info.sectors_per_track, max_sectors_byte));
    // Like every disk of the model: a disk too large for 32-bit sectors
    // stops at the last one it can name and is marked, so that whole-disk
    // work that cannot cover it is refused.
    if (total - 1 > 0xFFFFFFFFull) {
        last_sector = 0xFFFFFFFF;
        size_beyond_reach = true;
    } else {
        last_sector = static_cast<uint32_t>(total - 1);
    }
    const ULONG bios = info.bios_number;
    if (bios >= first_bios_number && bios <= 0xFF) take_bios_data(info);
    geometry.cylinder = last_cylinder_for(last_sector, geometry);
    if (!set_sector_size(info.bytes_per_sector)) return;
    set_interface(info.interface_type, info.host, info.bus, info.target);
    set_model(reinterpret_cast<const uint8_t*>(info.model), sizeof info.model);
    system_name.clear();
    for (size_t i = 0; i < sizeof info.name / sizeof info.name[0] && info.name[i]; ++i)
        system_name.push_back(static_cast<wchar_t>(info.name[i]));
    present = true;
}

void disk_w::take_bios_data(const vsl_disk_info_block& info) {
    const chs_address kept = geometry;
    const uint32_t kept_last = last_sector;
    if (ULONG(info.flags) & disk_flag_bios_geometry) {
        // The BIOS's own packed form: the u16 holds the sectors with the
        // cylinder's two high bits, then the cylinder's low byte; the byte
        // after it is the last head.
        const uint16_t packed = info.bios_cylinders;
        const uint8_t bytes[3] = {info.bios_heads, static_cast<uint8_t>(packed),
                                  static_cast<uint8_t>(packed >> 8)};
        geometry = chs_unpack(bytes, true);
    } else {
        geometry.cylinder = std::min<uint32_t>(last_cylinder_for(last_sector, geometry), max_bios_cylinder);
    }
    if ((ULONG(info.flags) & disk_flag_identification) == disk_flag_identification) {
        bios_ext_data = std::make_unique<bios_ext_block>();
        std::memcpy(bios_ext_data->data(), info.identification, bios_ext_data->size());
    }
    if (fit_size_to_geometry()) {
        bios_number = static_cast<uint8_t>(info.bios_number);
        has_bios_number = true;
    } else {
        geometry = kept;
    }
    // The disk's size is the driver's; the BIOS only names its geometry.
    last_sector = kept_last;
}

disk_w::~disk_w() {
    if (handle_) vsl_release(handle_);
}

bool disk_w::io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    NTSTATUS status;
    switch (op) {
    case io_read: status = vsl_disk_read(handle_, lba, count, buffer); break;
    case io_write: status = vsl_disk_write(handle_, lba, count, buffer); break;
    case io_layout: {
        // Only a disk written since its last layout has one to hand over.
        if (!modified) return true;
        // Without the computer's layout-block flag the request goes without a block.
        const bool as_block = computer && computer->layout_block;
        std::vector<unsigned char> block;
        if (as_block) block = layout_block(*this);
        status = vsl_disk_set_layout(handle_, block.empty() ? nullptr : block.data());
        // A system that takes the layout as a block writes the tables of it
        // in its own form, which knows nothing of the boot manager's hidden
        // entries and extension records: the model's tables go back over them.
        const bool rewritten = !as_block || rewrite_tables();
        // The layout is in place; the system uses it after a restart.
        if (status == STATUS_REBOOT_REQUIRED && computer) computer->need_reboot_after = true;
        if (!nt_success(status) || !rewritten) return false;
        modified = false;
        return true;
    }
    case disk_drop_cache:
    case disk_sync:
        // What was written reaches the disk through the driver's flush;
        // the driver keeps no cached copy to drop.
        return nt_success(vsl_disk_flush(handle_));
    default: return false;
    }
    if (!nt_success(status)) return false;
    done = count;
    return true;
}

void disk_w::prepare_mbr_copy() { vsl_disk_flush(handle_); }

void disk_w::assign_letter(uint32_t start, uint32_t count, uint8_t letter) {
    vsl_disk_hide_range(handle_, start, count, letter);
}
