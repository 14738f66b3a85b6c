#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "diskio/simpledisk.h"
#include "diskmodel/disks/chs.h"

class da_computer;
class holder;
class table_holder;

// The BIOS table entry's extended-parameters block: 3 bytes the model does
// not interpret, then the 30-byte drive-parameter block of the BIOS enhanced
// disk services. Offsets count from the start of the 33 bytes.
constexpr size_t bios_ext_block_size = 33;
constexpr size_t bios_ext_sector_count_offset = 19;      // 64-bit
constexpr size_t bios_ext_bytes_per_sector_offset = 27;  // 16-bit
using bios_ext_block = std::array<uint8_t, bios_ext_block_size>;
using bios_edd_block = std::array<uint8_t, 16>;

// The boot-manager record of the MBR extension.
struct boot_pointer_record {
    uint32_t sector = 0;
    uint8_t bios_drive = 0;
    uint8_t reserved[2] = {0, 0};
    uint8_t written_back = 0;
};

// A disk of the partition model: size, sector size, geometry, counters and
// speed, and the holders of its partition tree. Disk numbers come from a
// process-wide counter starting at 1 and are never reused.
class stddisk : public simpledisk {
public:
    stddisk();
    ~stddisk() override;
    stddisk(const stddisk&) = delete;
    stddisk& operator=(const stddisk&) = delete;

    // Counts the run, hands it to io whole, and after a failure goes sector
    // by sector, asking io_error_hook about each failing one. On a disk with
    // a redirected MBR, logical sector 0 lives in physical sector 1.
    bool transfer(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override;
    // Every disk of the model knows the quiet read, the zeroing of a run and
    // the prefetch hint.
    bool reads_quietly() const override { return true; }
    bool zeroes_runs() const override { return true; }
    bool takes_prefetch() const override { return true; }

    // Raw device operation, without counting, retry or questions. Reads and
    // writes answer true when all count sectors were transferred, done the
    // whole sectors transferred; 5 flushes to the operating system.
    virtual bool io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) = 0;

    virtual void save_disk_flags() {}
    virtual void detach_holders() {}
    virtual void destroy_holders() {}
    virtual void prepare_mbr_copy() {}
    virtual void restore_disk_flags() {}
    virtual uint32_t backup_mark() const { return 0; }
    virtual uint32_t bios_hdd() const { return 0; }
    virtual const bios_ext_block* bios_ext() const { return nullptr; }
    virtual const bios_edd_block* bios_edd() const { return nullptr; }
    virtual bool mbr_redirected() const { return false; }
    virtual const uint8_t* linux_ide() const { return nullptr; }
    // The last sector that CHS addressing with this geometry reaches.
    virtual uint32_t msdos_size1() const;
    virtual table_holder* root_table() const { return nullptr; }
    virtual boot_pointer_record* boot_pointer() { return nullptr; }
    virtual table_holder** root_table_ref() { return nullptr; }
    virtual table_holder** baseline_table_ref() { return nullptr; }
    virtual uint32_t nt_serial() const { return 0; }
    // 1-based position in the computer's disk list, 0 without a computer.
    virtual uint32_t disk_num() const;
    virtual uint8_t unsupported_type() const { return 0; }
    virtual uint8_t lba_flag() const { return 0; }
    virtual bool reserved_query() const { return false; }
    virtual bool is_bios_ext() const { return true; }
    virtual bool is_copied() const { return false; }
    virtual bool logical_creatable() const { return false; }
    virtual bool fat_or_full() const { return false; }
    virtual bool is_mbr_ext() const { return false; }
    virtual bool primary_creatable() const { return false; }
    virtual void set_backup_mark(uint32_t) {}
    virtual void set_mbr_redirected(bool) {}
    virtual void set_logical_creatable(bool) {}
    virtual void set_fat_or_full(bool) {}
    virtual void set_mbr_ext(bool) {}
    virtual void set_nt_serial(uint32_t) {}
    virtual void set_primary_creatable(bool) {}
    virtual void set_unsupported_type(uint8_t) {}
    virtual void set_lba_flag(uint8_t) {}
    virtual void assign_letter(uint32_t start, uint32_t count, uint8_t letter) {}

    // Grows the shared sector buffer when needed; false (size unchanged)
    // when that fails.
    bool set_sector_size(uint32_t size);
    void set_interface(uint32_t kind, uint32_t host, uint32_t bus, uint32_t target);
    // Collapses every run of characters below 33 (controls, blanks, NULs)
    // to one space, drops them at the start and one trailing space; an empty
    // result (or length 0) leaves no model text.
    void set_model(const uint8_t* bytes, uint32_t length);

    // Links in the owning computer's disk list.
    stddisk* next = nullptr;
    stddisk* prev = nullptr;
    // The holder list, sorted by start, and the copies of the free holders.
    holder* first_holder = nullptr;
    holder* last_holder = nullptr;
    holder* first_free = nullptr;
    holder* last_free = nullptr;
    bool present = false;
    std::wstring system_name;  // empty: none
    bool modified = false;
    // Sectors were written since the last successful disk_sync.
    bool unsynced = false;
    uint8_t bios_number = 0;
    bool has_bios_number = false;
    uint32_t measured_ms = 0;
    uint32_t timer_start = 0;  // 0: the speed timer is not running
    da_computer* computer = nullptr;
    uint32_t read_counter = 0;
    uint32_t measured_sectors = 0;
    uint32_t read_since_timer = 0;
    uint32_t write_counter = 0;
    uint32_t written_sectors = 0;  // read by the speed measurement only
    bool ignore_all = false;
    // Unique in the process, given at construction. Only
    // rebind_disk_number changes it afterwards.
    uint32_t number;
    enum iface_kind_value : uint32_t { iface_unknown = 0, iface_scsi = 1, iface_ide = 3 };
    uint32_t iface_bus = 0;
    uint32_t iface_host = 0;
    uint32_t iface_target = 0;
    uint32_t iface_kind = iface_unknown;
    std::optional<std::string> model_text;
    bool writable = false;
    // The MBR holds the protective entry of a GUID partition table, which
    // the model does not edit: the disk is shown as read and never written
    // (writable is cleared when the MBR is read).
    bool gpt = false;
    // The device has more sectors than a 32-bit last sector names: the
    // last sector stops at 0xFFFFFFFF and whole-disk work cannot cover it.
    bool size_beyond_reach = false;
    uint32_t speed = 1;  // bytes per second
    uint32_t data = 0;   // free for callers
    uint8_t mark = 0;    // free for callers

private:
    // disk_zero: the device's own zeroing, else zeros written.
    bool zero_run(uint32_t lba, uint32_t count, uint32_t& done);
    // Deletes the holder list and the free-area list.
    void delete_holder_lists();
};

// A disk with BIOS data, a partition tree and the flags the table code sets.
class plain_disk : public stddisk {
public:
    plain_disk();
    ~plain_disk() override;

    void save_disk_flags() override;
    void detach_holders() override;
    void destroy_holders() override;
    void restore_disk_flags() override;
    uint32_t backup_mark() const override { return backup_mark_value; }
    const bios_ext_block* bios_ext() const override { return bios_ext_data.get(); }
    const bios_edd_block* bios_edd() const override { return bios_edd_data.get(); }
    bool mbr_redirected() const override { return mbr_redirected_flag; }
    uint32_t msdos_size1() const override { return dos_last_sector; }
    table_holder* root_table() const override { return root; }
    boot_pointer_record* boot_pointer() override { return &boot; }
    table_holder** root_table_ref() override { return &root; }
    table_holder** baseline_table_ref() override { return &baseline_root; }
    uint32_t nt_serial() const override { return nt_signature; }
    uint8_t unsupported_type() const override { return unsupported; }
    uint8_t lba_flag() const override { return lba; }
    bool is_bios_ext() const override { return bios_size_flag; }
    bool is_copied() const override { return true; }
    bool logical_creatable() const override { return logical_creatable_flag; }
    bool fat_or_full() const override { return fat_or_full_flag; }
    bool is_mbr_ext() const override { return mbr_ext_flag; }
    bool primary_creatable() const override { return primary_creatable_flag; }
    void set_backup_mark(uint32_t v) override { backup_mark_value = v; }
    void set_mbr_redirected(bool f) override { mbr_redirected_flag = f; }
    void set_logical_creatable(bool f) override { logical_creatable_flag = f; }
    void set_fat_or_full(bool f) override { fat_or_full_flag = f; }
    void set_mbr_ext(bool f) override { mbr_ext_flag = f; }
    void set_nt_serial(uint32_t v) override { nt_signature = v; }
    void set_primary_creatable(bool f) override { primary_creatable_flag = f; }
    void set_unsupported_type(uint8_t t) override { unsupported = t; }
    void set_lba_flag(uint8_t v) override { lba = v; }
    virtual void set_root_table(table_holder* t) { root = t; }

    // Last sector and DOS last sector from the geometry, or the BIOS
    // extended block's sector count when that is larger. False when the
    // geometry has no sectors per track.
    bool fit_size_to_geometry();

    bool bios_size_flag = false;
    std::unique_ptr<bios_ext_block> bios_ext_data;
    std::unique_ptr<bios_edd_block> bios_edd_data;
    uint32_t fitted_last_sector = 0;
    uint32_t backup_mark_value = 0;
    bool mbr_redirected_flag = false;
    bool logical_creatable_flag = false;
    bool fat_or_full_flag = false;
    bool primary_creatable_flag = false;
    uint32_t dos_last_sector = 0;
    table_holder* root = nullptr;
    table_holder* baseline_root = nullptr;
    boot_pointer_record boot;
    bool mbr_ext_flag = false;
    uint32_t nt_signature = 0;
    // 0xBB: the MBR was not examined yet; 2: the LBA flag was not set yet.
    uint8_t saved_unsupported = 0xBB;
    uint8_t saved_lba = 2;
    bool saved_gpt = false;
    uint8_t unsupported = 0xBB;
    uint8_t lba = 2;
};

// The last cylinder that a last sector gives with this geometry. Every disk
// class sets it, or every stepping operation fails.
uint32_t last_cylinder_for(uint32_t last_sector, const chs_address& geometry);

// The model's one buffer for single-sector work, at least as large as the
// largest sector size of a live disk; freed with the last disk.
uint8_t* sector_buffer();
uint32_t sector_buffer_size();

// A count for callers that do not need transfer's done.
extern uint32_t transfer_scratch;

// An operation script names its disks by numbers of its own: binding a
// script disk gives the model's disk that number (0 for a disk the script
// does not name), and cur_disk and find_disk_by_number then find it by it.
void rebind_disk_number(stddisk& disk, uint32_t number);

// The speed measurement of a disk: start the timer, then call update_speed
// after each read until it answers true, which it does once the floor below
// has passed (and enough was read).
// The floor: 550 ms. Test builds (DEVICE_FENCE) on Linux take a shorter one
// from the environment variable DA_SPEED_TEST_MS (1 to 549), which
// `make test` sets; the native NT program has no environment to read.
uint32_t speed_measurement_floor_ms();
void start_speed_timer(stddisk& disk);
bool update_speed(stddisk& disk, bool stop);
