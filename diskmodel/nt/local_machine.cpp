/*
 * Creates the local computer on first request through a registered factory. Later requests return
 * the same instance and ignore their options. The new computer becomes the instance before its
 * tables are loaded, and a missing factory aborts.
 */
#include "diskmodel/nt/local_machine.h"

#include <cstdlib>

#include "diskmodel/disks/local_computer.h"
#include "diskmodel/tables/partition_trees.h"

namespace {

local_computer_factory g_make_local_computer = nullptr;

}  // namespace

void set_local_computer_factory(local_computer_factory make) { g_make_local_computer = make; }

local_computer* local_computer::get_or_create(uint32_t options) {
    if (local_computer* existing = instance()) return existing;
    // Without the program's machine there is none the model may reach.
    if (!g_make_local_computer) std::abort();
    local_computer* computer = g_make_local_computer(options);
    become_instance(computer);
    load_computer_disks(*computer);
    return computer;
}
