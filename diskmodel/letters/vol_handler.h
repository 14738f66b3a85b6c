#pragma once
#include <cstdint>
#include <memory>

class partition_holder;

// Lock mode bits; the bits of the locks taken are kept in the state.
enum vol_lock_mode : uint32_t {
    vol_lock_stop = 0x1,    // lock_disk stops at the first refusal
    vol_lock_leave = 0x2,   // a busy volume is left as it is, without asking
    vol_lock_forced = 0x4,  // left in use by the user's answer 4
    vol_lock_exclusive = 0x8,
};

// The lock question's answers (hook M1).
enum vol_lock_answer : uint32_t {
    lock_cancel = 1,
    lock_ignore = 3,        // later locks of this volume succeed at once
    lock_leave_in_use = 4,  // counts as locked; a restart is due
    lock_retry = 5,
    lock_close_handles = 6,  // close the handles that keep it busy, retry
};

// A mounted-volume handler: locks, unlocks, mounts and dismounts the volume
// of one partition and applies its drive letter. A partition holder owns at
// most one. The Linux programs attach none; their partitions answer volume
// state 2 and lock at once.
//
// The live and the baseline copy of a partition each own a handler for the
// same volume; the two are partners and share the lock state.
class vol_handler {
public:
    explicit vol_handler(uint32_t initial_state = 0) : state(initial_state) {}
    // The copy shares the source's ignore flag and state and becomes its
    // partner.
    vol_handler(vol_handler& source);
    vol_handler& operator=(const vol_handler&) = delete;
    virtual ~vol_handler();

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
    // A text naming the processes that keep the volume busy, for the lock
    // question; null when none is known.
    virtual std::unique_ptr<char[]> holding_processes() { return nullptr; }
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

    // Makes this handler the partner of source, taking its ignore flag and
    // state (for clones that are not made by the copy constructor).
    void pair_with(vol_handler& source);
    void detach_both();

    bool ignore = false;             // the user answered ignore: later locks succeed at once
    uint32_t state = 0;              // lock bits held; 0 unlocked
    vol_handler* partner = nullptr;  // the same partition's handler in the other tree
};

// Locks the volume with the mode's bits, asking the user through the lock
// question while it is busy. Answers false when the user cancelled or a
// shared and an exclusive lock meet.
bool vol_handler_lock(vol_handler& handler, uint32_t mode, uint32_t holder_id, bool quiet);
// Drops the mode's bits; the lock is released when the last bit goes.
void vol_handler_unlock(vol_handler& handler, uint32_t mode);

// Volumes the user chose to leave in use (answer 4) and that are still
// locked; while it is not 0, busy volumes take answer 4 without a question.
uint32_t forced_lock_count();
void set_forced_lock_count(uint32_t value);
