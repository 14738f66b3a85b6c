/*
 * Holds the process's one places setting, built on first use, when the device fence is consulted
 * once; set_mounter_places overwrites it in place, so earlier references see the change.
 */
#include "files/mounter/mounter_places.h"

#include "diskio/device_fence.h"

mounter_places machine_mounter_places() {
    return {"/proc/partitions", "/dev", "/devfs", "floppy/", "cdroms", "/bin/pump", "/bin/qsamba"};
}

namespace {
mounter_places& places_in_force() {
    static mounter_places places = device_fence_on() ? mounter_places{} : machine_mounter_places();
    return places;
}
}  // namespace

const mounter_places& mounter_places_setting() { return places_in_force(); }

void set_mounter_places(const mounter_places& places) { places_in_force() = places; }
