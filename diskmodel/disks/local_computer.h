#pragma once
#include <cstdint>

#include "diskmodel/disks/computer.h"

// The machine the program runs on: at most one, created on first use from
// the machine's block devices and kept until it is closed or the model stops.
class local_computer : public da_computer {
public:
    ~local_computer() override;

    // The path resolver that the drive mounter installed; 0 without one.
    uint32_t holder_id_for_path(const wchar_t* path) override;

    // The kinds of volume the running system can mount, as can_mount
    // reports them; the model's defaults stay unless the platform says
    // otherwise.
    virtual void mountable_kinds(uint8_t& fat32, uint8_t& ntfs) const {
        (void)fat32;
        (void)ntfs;
    }

    static local_computer* instance();
    // Creates the local computer on the first call, its disks found,
    // measured, numbered and their tables loaded; `options` is the start
    // option word. Each build of the model defines it for its machine: on
    // Linux the disks are the block devices of the device discovery setting
    // (no bit of `options` is read; without a setting the process stops with
    // a message naming it); on NT the program's factory makes the machine.
    static local_computer* get_or_create(uint32_t options);

protected:
    local_computer() = default;
    // Makes c the local computer before its disks are enumerated, so that
    // every disk created on the way finds its computer.
    static void become_instance(local_computer* c);
};

bool is_local_computer(const da_computer* c);
// Any computer but the local one; image computers are all the others.
bool is_image_computer(const da_computer* c);
void destroy_local_computer();

// Computer-wide state over every computer.
bool any_computer_can_create();
// saved free-letter mask := free-letter mask, for every computer.
void save_letter_masks();
// free-letter mask := saved free-letter mask, for every computer.
void restore_letter_masks();
