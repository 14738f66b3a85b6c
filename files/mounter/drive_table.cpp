/*
 * Holds the mounter's process-wide state: the drive table and the scan's results, each built on
 * first use inside its accessor. The other functions are lookups in these two.
 */
#include "files/mounter/drive_mounter.h"
#include "files/mounter/mounter_state.h"
#include "files/mounter/network_shares.h"

std::map<uint8_t, drive_record>& drive_table() {
    static std::map<uint8_t, drive_record> table;
    return table;
}

mounter_state& mounter_globals() {
    static mounter_state state;
    return state;
}

uint32_t mounter_code_page() { return mounter_globals().code_page; }

bool mounter_network_available() { return mounter_globals().network_available; }

uint32_t drive_kind_of(uint8_t letter) {
    auto& table = drive_table();
    auto it = table.find(letter);
    return it == table.end() ? drive_none : it->second.drive_kind;
}

std::string mount_point_of(uint8_t letter) { return std::string("/mnt/") + char(letter) + ':'; }

void drive_mounter_testing::reset() {
    network_testing::reset();
    drive_table().clear();
    // A fresh state also drops the scanned mark, so the next scan_drives fills the table again.
    mounter_globals() = mounter_state{};
}
