#pragma once
#include <string>

// Where the drive mounter looks for devices and programs. Every path the
// scan reads comes from here, so that a test points it at a tree it made.
// An empty field is never looked at. The mount points themselves always lie
// below "/mnt".
struct mounter_places {
    std::string partitions;  // the kernel's partition list, "/proc/partitions"
    std::string dev;         // device root, "/dev"
    std::string devfs;       // second device root, "/devfs"
    std::string floppy;      // floppy nodes below a device root, "floppy/"
    std::string cdroms;      // CD-ROM directory below a device root, "cdroms"
    std::string pump;        // DHCP client, "/bin/pump"
    std::string qsamba;      // network-share program, "/bin/qsamba"
};

// The machine's own places.
mounter_places machine_mounter_places();

// The setting in force. Test builds (the device fence on) start with every
// field empty, so that nothing reads the machine's devices by default;
// production builds start with the machine's own places.
const mounter_places& mounter_places_setting();
void set_mounter_places(const mounter_places& places);
