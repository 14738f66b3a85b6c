#pragma once
// The machine the NT build of the model runs on. The model has no machine
// of its own on NT: the program hands it one at start-up, before the local
// computer is first asked for.
#include <cstdint>

class local_computer;

// Makes the machine the program runs on, its disks not yet loaded;
// local_computer::get_or_create then makes it the local computer and loads
// the tables of its disks.
using local_computer_factory = local_computer* (*)(uint32_t options);

// Registers the factory of the local computer; a later call replaces it. The
// model stops the process when it needs the local computer and none is
// registered.
void set_local_computer_factory(local_computer_factory make);
