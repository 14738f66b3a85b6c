#pragma once
// The model over sfdisk-made image files standing as the machine's disks,
// and the script lines that name them.

#include <string>
#include <vector>

#include "bootexec/loader/script_parser.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/tests/api_fixture.h"
#include "tools/testsupport/file_bytes.h"

namespace loader_test {

// The n-th disk (from 1) of the local computer in model order.
inline stddisk* nth_disk(uint32_t n) {
    local_computer* c = local_computer::instance();
    return c ? disk_list_nth(*c, n) : nullptr;
}

// The n-th partition (from 1) of a disk, in start order.
inline holder* nth_partition(stddisk* d, uint32_t n) {
    for (holder* h = d ? d->first_holder : nullptr; h; h = h->next)
        if (h->is_partition() && --n == 0) return h;
    return nullptr;
}

// The `disk` line that binds script disk n to this disk.
inline std::string disk_line(uint32_t n, stddisk* d) {
    return "disk " + std::to_string(n) + " " + std::to_string(d->sector_size) + " " +
           std::to_string(disk_fingerprint(d)) + "\n";
}

// The partition line of h with id, required flag and check flags; `size_delta`
// is added to the size it names.
inline std::string partition_line(uint32_t id, const holder* h, uint32_t required, uint32_t check,
                                  int size_delta = 0) {
    return std::to_string(id) + " " + std::to_string(h->partition_type()) + " " + std::to_string(h->start) +
           " " + std::to_string(int64_t(h->size) + size_delta) + " " + std::to_string(required) + " " +
           std::to_string(check) + "\n";
}

// The whole image file; empty when it cannot be read.
inline std::string read_file(const std::string& path) { return testsupport::file_bytes(path); }

}  // namespace loader_test
