#pragma once
// Cold runs: empties the kernel's page cache (root only).
#include <fstream>

namespace bench {

// False when /proc/sys/vm/drop_caches cannot be written.
inline bool drop_page_cache() {
    std::ofstream f("/proc/sys/vm/drop_caches");
    if (!f) return false;
    f << "3\n";
    return bool(f);
}

}  // namespace bench
