#pragma once
#include <string>

class stddisk;
struct device_discovery;

// Finding the local computer's disks in the devfs layout: root/discs holds
// one link "discN" per disk to its device directory, whose "disc" is the
// whole-disk device.

// Opens the setting's explicit disks, or enumerates its roots until one
// gives a disk; then matches the disks to BIOS numbers. Needs the local
// computer.
bool enumerate_local_disks(const device_discovery& setting);
// Creates a disk for every usable "discN" entry under root; IDE media files
// are read under proc_root. True when at least one disk was created.
bool enumerate_discs(const std::string& root, const std::string& proc_root);
// A new block-device disk appended to the local computer, or null when the
// device could not be opened or measured.
stddisk* create_linux_disk(const std::string& path);
