#pragma once
#include <cstdint>

// The process-wide values beside the drive table.
struct mounter_state {
    bool scanned = false;    // set once, never cleared
    uint32_t code_page = 0;  // "CODEPAGE", 0 when unset
    bool network_available = false;
};

mounter_state& mounter_globals();
