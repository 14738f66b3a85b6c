#pragma once
// What only the NT build of the model (diskmodel_nt) has, beside its face
// (diskmodel/diskmodel.h): the machine it runs on, the disks and volumes of
// the snapshot driver. The boot-time executor and the programs that start
// the model on that machine include this header too.
#include <cstdint>

// Start options.
enum nt_computer_option : uint32_t {
    nt_accept_state_1 = 1,
    nt_accept_state_3 = 2,
    nt_set_driver_option = 4,  // sends the driver option 1
};

// Hands the model built for NT (the library diskmodel_nt) this machine: its
// local computer becomes an nt_computer made with the start options, whose
// mounted volumes are checked through snapshots of them. Installs the
// snapshot check of mounted volumes; the local computer's creation does it
// too.
void use_nt_machine();
// Starts the model on this machine. Otherwise as da_start.
void nt_model_start(uint32_t options);
