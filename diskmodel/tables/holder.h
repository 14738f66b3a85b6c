#pragma once
#include <cstdint>
#include <memory>

class da_computer;
class stddisk;
class table_holder;
class vol_handler;
struct PartitionRecord;
struct table_entry;

constexpr uint32_t letter_modes = 8;
constexpr uint32_t numbering_modes = 3;
constexpr uint8_t no_letter = 0x7F;
constexpr uint32_t no_number = 0xFFFF;

// Holder flags; the table bits are set by the table walk.
enum holder_flag : uint32_t {
    holder_overlaps_flag = 0x1,      // overlaps another listed holder
    holder_unreadable_flag = 0x2,    // the table sector could not be read
    holder_no_signature_flag = 0x4,  // the table sector has no 0xAA55
    holder_write_failed_flag = 0x8,  // writing the table sector failed
};

// The owner of a partition record decides how it is freed, so that holders
// need not know the record's type.
using partition_record_ptr = std::unique_ptr<PartitionRecord, void (*)(PartitionRecord*)>;

// What a removed partition hands to the partition that replaces it, so that
// a moved or re-created partition keeps its identifier and its volume.
struct PartitionHandover {
    PartitionHandover() = default;
    ~PartitionHandover();
    PartitionHandover(const PartitionHandover&) = delete;
    PartitionHandover& operator=(const PartitionHandover&) = delete;

    uint32_t id = 0;
    uint8_t letter = 0;
    vol_handler* handler = nullptr;  // owned
};

// One region of a disk: a free area (this class), a partition or a table.
// Listed holders sit in their disk's holder list sorted by start.
class holder {
public:
    holder(stddisk* disk, uint32_t start, uint32_t size, uint8_t index, table_holder* parent);
    // A copy of a free area: start, size, index and disk.
    explicit holder(const holder& free_area);
    // A copy for another tree: start, size, index and flags.
    holder(stddisk* disk, const holder& source, table_holder* parent);
    holder& operator=(const holder&) = delete;
    virtual ~holder() = default;

    virtual void remove(bool write, bool release, PartitionHandover* handover) {}
    virtual uint32_t backup_selection() const { return 0; }
    virtual uint32_t holder_id() const { return 0; }
    virtual uint8_t drive_letter(uint32_t mode) const { return ' '; }
    virtual uint32_t drive_letter_flags(uint32_t mode) const { return 0; }
    virtual uint32_t partition_number(uint32_t mode) const { return 0; }
    virtual table_entry* table_entries() { return nullptr; }
    virtual uint8_t partition_type() const;
    virtual partition_record_ptr* record_ref() { return nullptr; }
    virtual vol_handler* volume_handler() const { return nullptr; }
    virtual bool table_changed() const { return false; }
    virtual bool is_active() const;
    virtual bool is_free() const { return true; }
    virtual uint32_t hidden_state() const;
    virtual bool is_partition() const { return false; }
    virtual bool in_primary_table() const;
    virtual bool is_table() const { return false; }
    virtual bool table_valid() const { return false; }
    virtual uint32_t volume_state() const { return 0; }
    virtual void set_active(bool write) {}
    virtual void set_backup_selection(uint32_t value) {}
    virtual void set_holder_id(uint32_t value) {}
    virtual void take_next_letter(uint32_t mode, uint8_t& cursor, uint32_t flags) {}
    virtual void set_removed(bool flag) {}
    virtual void attach_volume_handler(vol_handler* handler) {}
    virtual void set_table_changed(bool flag) {}
    // Clears the missing-signature flag, marks a table valid and
    // re-synchronises without writing.
    virtual void refresh();
    virtual void release_volume_handler() {}
    virtual void attach_volume(bool write, vol_handler* handler, uint8_t letter) {}
    virtual bool lock_volume(uint32_t mode) { return true; }
    virtual void set_volume_letter(uint8_t letter, bool write) {}
    virtual void unlock_volume(uint32_t mode) {}
    virtual void reset_letters() {}
    virtual void set_drive_letter(uint32_t mode, uint8_t letter) {}
    virtual void set_partition_number(uint32_t mode, uint32_t value) {}
    virtual void take_next_number(uint32_t mode, uint32_t* counters) {}
    virtual void mark_table_valid() {}

    // The entry of the parent table that describes this holder; null for
    // the MBR table and free areas.
    table_entry* parent_entry() const;

    holder* next = nullptr;
    holder* prev = nullptr;
    uint32_t start = 0;
    uint32_t size = 0;
    uint8_t index = 0;
    table_holder* parent = nullptr;
    stddisk* disk = nullptr;
    uint32_t flags = 0;
    holder* sort_next = nullptr;
    uint32_t walk_position = 0;
    // 0 normal; 2 marked removed. A table is 2 when every partition it holds
    // is removed and 1 when some are.
    uint32_t removed = 0;
    uint8_t mark = 0;
};

// A partition: its record, its drive letter in each letter mode, its number
// in each numbering mode, its identifier and its volume handler.
class partition_holder : public holder {
public:
    partition_holder(stddisk* disk, uint32_t start, uint32_t size, uint8_t index, table_holder* parent,
                     uint32_t id);
    // A copy of another holder: the identifier of the source; letters and
    // numbers too when the source is a partition.
    explicit partition_holder(const holder& source);
    // The baseline copy: the identifier is kept on the same disk (else a new
    // created one), and a handler on the same disk is cloned.
    partition_holder(stddisk* disk, const holder& source, table_holder* parent);
    ~partition_holder() override;

    void remove(bool write, bool release, PartitionHandover* handover) override;
    uint32_t backup_selection() const override { return backup; }
    uint32_t holder_id() const override { return id; }
    uint8_t drive_letter(uint32_t mode) const override;
    uint32_t drive_letter_flags(uint32_t mode) const override;
    uint32_t partition_number(uint32_t mode) const override;
    partition_record_ptr* record_ref() override { return &record; }
    vol_handler* volume_handler() const override { return handler; }
    bool is_free() const override { return false; }
    bool is_partition() const override { return true; }
    uint32_t volume_state() const override;
    void set_active(bool write) override;
    void set_backup_selection(uint32_t value) override { backup = value; }
    void set_holder_id(uint32_t value) override { id = value; }
    void take_next_letter(uint32_t mode, uint8_t& cursor, uint32_t flags) override;
    void set_removed(bool flag) override;
    void attach_volume_handler(vol_handler* h) override;
    void release_volume_handler() override;
    void attach_volume(bool write, vol_handler* handler, uint8_t letter) override;
    bool lock_volume(uint32_t mode) override;
    void set_volume_letter(uint8_t letter, bool write) override;
    void unlock_volume(uint32_t mode) override;
    void reset_letters() override;
    void set_drive_letter(uint32_t mode, uint8_t letter) override;
    void set_partition_number(uint32_t mode, uint32_t value) override;
    void take_next_number(uint32_t mode, uint32_t* counters) override;

    partition_record_ptr record{nullptr, nullptr};
    uint8_t letters[letter_modes];
    uint32_t letter_flags[letter_modes];
    uint32_t numbers[numbering_modes];
    uint32_t backup = 0;
    uint32_t id = 0;
    vol_handler* handler = nullptr;  // owned
};

// Partition identifiers: odd from 219 for partitions read from the disks,
// even from 220 for partitions the model creates; tables have none (0).
uint32_t next_read_partition_id();
uint32_t next_created_partition_id();
// The even counter holds the last identifier given; the next is value + 2.
void set_partition_id_counter(uint32_t value);
uint32_t partition_id_counter();
// The checkpoint of the even counter, so that replayed creations get the
// same identifiers again.
void save_partition_id_checkpoint();
void restore_partition_id_checkpoint();

// The disk's holder list (sorted by start by its users).
uint32_t holder_position(const stddisk& disk, const holder* h);          // 1-based, 0: not listed
void holder_list_insert_after(stddisk& disk, holder* after, holder* h);  // null: at the front
void holder_list_push_back(stddisk& disk, holder* h);
bool holder_list_remove(stddisk& disk, holder* h);
void holder_list_delete_all(stddisk& disk);
holder* holder_list_nth(const stddisk& disk, uint32_t n);  // 1-based
// Inserts after the last listed holder whose start is not greater.
void holder_list_insert_sorted(stddisk& disk, holder* h);

// Unlinks every holder from the disk's list, clears their sort links and
// deletes the free areas (partitions and tables belong to the tree).
void detach_holders(stddisk& disk);

// 'C' to 'Z': a real drive letter, as opposed to 0, 0x7F and other marks.
bool is_drive_letter(uint8_t letter);

// mark := 0 for every holder and every disk.
void clear_flags();
