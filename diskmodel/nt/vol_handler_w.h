#pragma once
// The volume handler of BOOTSTEP: a partition's volume as the snapshot
// driver knows it. It locks, unlocks, letters, mounts and dismounts the
// volume through the snapshot client. A handler without a driver volume
// (a partition the system has not mounted) locks at once and reports
// nothing.

#include "platform/nt/snapshot/kobj.h"
#include "platform/nt/snapshot/vsl_blocks.h"
#include "diskmodel/letters/vol_handler.h"

#include <memory>
#include <string>

// A disk whose sectors go through the snapshot driver: the driver's disk
// handle, for the volumes of its partitions.
class driver_disk {
public:
    virtual ~driver_disk() = default;
    virtual snapshot::khandle driver_handle() const = 0;
};

class vol_handler_w : public vol_handler {
public:
    // No volume.
    vol_handler_w();
    // The driver volume `volume` with its information.
    vol_handler_w(snapshot::khandle volume, const snapshot::vsl_volume_info_block& info);
    // The last of a handler and its copies to go releases the client's
    // volume object.
    ~vol_handler_w() override;

    vol_handler* clone() override;
    void* volume() override;
    uint32_t volume_id() override { return value_; }
    uint8_t volume_letter() override { return letter_; }
    const wchar_t* cached_path() override { return name_.empty() ? nullptr : name_.c_str(); }
    void set_letter(uint8_t letter) override { letter_ = letter; }
    // The volume's state word; 0 without a volume or when it cannot be read.
    uint32_t volume_status() override;
    void close_volume() override;
    // A driver volume for a partition of a disk on the snapshot driver.
    void mount(partition_holder* holder) override;
    void dismount() override;
    std::unique_ptr<char[]> holding_processes() override;
    const wchar_t* volume_path() override;
    uint64_t write_counter() override;
    bool lock_variant() override;
    bool try_lock() override;
    bool try_lock_exclusive() override;
    void apply_letter() override;
    void close_open_handles() override;
    void release_lock() override;
    void detach_volume() override;

    snapshot::khandle handle() const { return handle_; }

private:
    vol_handler_w(vol_handler_w& source, bool copy);
    // The client's volume object, shared by a handler and its copies: the
    // model drops the live and the baseline tree at different times, and a
    // copy must not be left naming an object its source released.
    struct volume_object {
        explicit volume_object(snapshot::khandle h) : handle(h) {}
        ~volume_object();
        volume_object(const volume_object&) = delete;
        volume_object& operator=(const volume_object&) = delete;
        snapshot::khandle handle;  // 0 once closed or released
    };
    // Forgets the object for every sharer (it was closed or released).
    void object_gone();
    bool lock(ULONG mode);
    void take_name(const snapshot::vsl_volume_info_block& info);

    uint32_t value_ = 0;
    snapshot::khandle handle_ = 0;
    uint8_t letter_ = 0;
    std::wstring name_;
    std::shared_ptr<volume_object> object_;
};
