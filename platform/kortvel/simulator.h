#pragma once
// The simulated snapshot driver `kortvel`, on the native stand-in: it
// answers every request and memory request of the snapshot client from the
// machine that ROOT/machine.ini describes (machine_config.h).
//
// - Disks are image files or loop devices; volumes are the visible FAT and
//   NTFS partitions its own table reader finds, numbered in disk and table
//   order, plus those made by request 139.
// - Drive letters live in ROOT/mounted-devices.txt (mount_database.h): a
//   volume takes the letter of its {disk signature, start}, else the lowest
//   free letter from C, which is then written down.
// - Its devices are registered in the stand-in's namespace:
//   "\Device\kortvel", "\Device\HarddiskVolumeN" and the "\DosDevices\"
//   links of each volume's name and letter.
// - A committed snapshot watches the units its start named: before any write
//   over a watched sector that was not saved yet, the old contents go into
//   the snapshot's change log (driver_log.h). A sector read through the
//   snapshot, with or without a buffer, is handled and no longer watched.
// - Every request is logged in memory and in ROOT/kortvel.log; a transfer
//   of more than 32 sectors is refused and marked.
//
// Start it after the stand-in; it stays registered until the stand-in stops.

#include "platform/nt/nt_api.h"
#include "platform/kortvel/machine_config.h"

#include <memory>
#include <string>
#include <vector>

namespace kortvel {

struct layout_record {
    ULONGLONG start;
    ULONGLONG length;
    ULONG hidden;
    UCHAR type;
    UCHAR boot;
    UCHAR rewrite;
};

struct request_record {
    unsigned number = 0;  // device requests count from 1; memory requests have 0
    bool memory = false;  // a memory function
    ULONG function = 0;
    ULONG id = 0;  // the object the request names, when it names one
    ULONGLONG sector = 0;
    ULONG count = 0;
    NTSTATUS status = 0;
    bool over_limit = false;            // a transfer of more than 32 sectors
    bool has_layout = false;            // request 105 carried a layout
    std::vector<layout_record> layout;  // as decoded
    std::string text;                   // the line in kortvel.log
};

class simulator {
public:
    simulator();
    ~simulator();
    simulator(const simulator&) = delete;
    simulator& operator=(const simulator&) = delete;

    // Reads the machine, checks every disk line, then opens the disks and
    // registers the devices. False with a message; nothing was opened when
    // a disk line was refused.
    bool start(const std::string& root, std::string& error);

    std::vector<request_record> requests() const;
    // The letter a volume has now (0 for none); volumes count from 1.
    char volume_letter(int volume) const;
    // Waits until every pending request was completed.
    void join();

    struct core;

private:
    std::shared_ptr<core> core_;
};

}  // namespace kortvel
