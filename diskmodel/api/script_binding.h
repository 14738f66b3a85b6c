#pragma once
// The state section of an operation script, bound to the machine: the
// script's disks become the present disks of that sector size and sector-0
// checksum, its partitions the partitions of those disks that lie where the
// script says; then the required partitions' volumes are locked and the
// partitions marked for it checked. The script's text is read by its
// loader; this is the model's side of it.
#include <cstdint>
#include <vector>

class stddisk;
class holder;
class da_computer;
namespace resizer {
struct EngineMessage;
}

// Adler-32 of the disk's sector 0 (its first sector-size bytes), read
// through the disk's transfer into the model's shared sector buffer; 0
// without a disk or when the read fails.
uint32_t disk_fingerprint(stddisk* disk);

// The check flags of a partition line.
constexpr uint32_t check_before_commands = 1;
constexpr uint32_t check_failure_stops = 2;

enum class partition_binding {
    bound,
    no_disk,       // the line's disk is not bound
    not_found,     // no unbound partition of that type, start and size
};

class script_binding {
public:
    // Reloads the model and unbinds every present disk (number 0) and its
    // holders (identifier 0, unmarked), noting each disk's fingerprint; the
    // counters of locks and checks start at zero. False without a local
    // computer (nothing is done then).
    bool begin();
    // Binds number n to the one unbound present disk of that sector size
    // and fingerprint; it becomes the disk of the partition lines that
    // follow. Where none or several match, none is bound (and the lines
    // that follow have no disk). n = 0 binds nothing. False when a disk
    // already has number n.
    bool bind_disk(uint32_t n, uint32_t sector_size, uint32_t fingerprint);
    // The present disk of number n (n > 0), or null.
    stddisk* disk_numbered(uint32_t n) const;
    // Gives identifier id to the unbound partition of the current disk with
    // that type, start and size. A required partition is marked for its
    // volume's lock; one whose flags ask for a check before the commands,
    // and that needs one, is counted for the check's progress.
    partition_binding bind_partition(uint32_t id, uint32_t type, uint32_t begin, uint32_t size,
                                     bool required, uint32_t flags);
    // The bound state becomes the one every replay starts from: every disk
    // committed, the partition identifier counter checkpointed, the
    // operation context reset.
    void settle();
    // Locks the volumes of the marked partitions, then checks each
    // partition whose flags ask for it (a volume whose analysis already
    // failed keeps its stored message as the verdict), reporting both
    // passes' progress through the hooks. False when a check whose flags
    // stop on failure failed: *detail (if not null) is its message. A
    // cancel request ends the passes early, with true.
    bool lock_and_check(const resizer::EngineMessage** detail);

private:
    struct disk_print {
        stddisk* disk;
        uint32_t fingerprint;
    };
    struct bound_partition {
        holder* partition;
        uint32_t check_flags;
    };

    da_computer* computer_ = nullptr;
    std::vector<disk_print> prints_;
    std::vector<bound_partition> bound_;
    stddisk* current_ = nullptr;
};
