#pragma once
#include <cstdint>

class partition_holder;

// A mounted-volume handler: locks, unlocks, mounts and dismounts the volume
// of one partition and applies its drive letter. A partition holder owns at
// most one. The Linux programs attach none; their partitions answer volume
// state 2 and lock at once.
class vol_handler {
public:
    virtual ~vol_handler() = default;

    // A new handler for the same volume (the baseline copy of a partition
    // takes it).
    virtual vol_handler* clone() = 0;
    // The open volume object; null when the partition has no mounted volume.
    virtual void* volume() = 0;
    virtual uint32_t volume_id() = 0;
    virtual uint8_t volume_letter() = 0;
    virtual const wchar_t* cached_path() { return nullptr; }
    // Records the letter to give the volume.
    virtual void set_letter(uint8_t letter) = 0;
    virtual uint32_t volume_status() = 0;
    virtual void close_volume() = 0;
    virtual void mount(partition_holder* holder) = 0;
    virtual void dismount() = 0;
    virtual char* holding_processes() { return nullptr; }
    virtual const wchar_t* volume_path() { return nullptr; }
    virtual uint64_t write_counter() = 0;
    virtual bool lock_variant() = 0;
    virtual bool try_lock() = 0;
    virtual bool try_lock_exclusive() = 0;
    // Makes the system use the letter given to set_letter.
    virtual void apply_letter() = 0;
    virtual void close_open_handles() = 0;
    virtual void release_lock() = 0;
    virtual void detach_volume() = 0;

    bool ignore = false;    // the user answered ignore: later locks succeed at once
    uint32_t state = 0;     // lock bits held; 0 unlocked
    vol_handler* partner = nullptr;  // the same partition's handler in the other tree
};
