#include "diskmodel/disks/local_computer.h"

#include <cstdio>
#include <cstdlib>

#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/linux/device_enumeration.h"
#include "diskmodel/tables/partition_trees.h"
#include "diskmodel/letters/path_resolver.h"

namespace {
local_computer* g_instance = nullptr;
local_computer::maker g_maker = nullptr;
}  // namespace

local_computer::~local_computer() {
    release_all_volume_handlers(*this);
    if (g_instance == this) g_instance = nullptr;
}

uint32_t local_computer::holder_id_for_path(const wchar_t* path) { return resolve_drive_letter_path(path); }

local_computer* local_computer::instance() { return g_instance; }

void local_computer::set_maker(maker make) { g_maker = make; }

local_computer* local_computer::get_or_create(uint32_t options) {
    (void)options;
    if (g_instance) return g_instance;
    if (g_maker) {
        g_instance = g_maker(options);
        load_computer_disks(*g_instance);
        return g_instance;
    }
    if (!device_discovery_setting()) {
        // Enumerating without a setting would reach the machine's own disks
        // from a build that must never touch them.
        std::fprintf(stderr,
                     "local computer: no device discovery setting (set_device_discovery); "
                     "refusing to enumerate the machine's devices\n");
        std::abort();
    }
    // The instance is in place before the enumeration, so that every disk
    // created on the way finds its computer.
    g_instance = new local_computer;
    enumerate_local_disks(*device_discovery_setting());
    load_computer_disks(*g_instance);
    return g_instance;
}

bool is_local_computer(const da_computer* c) { return dynamic_cast<const local_computer*>(c) != nullptr; }

bool is_image_computer(const da_computer* c) { return c && !is_local_computer(c); }

void destroy_local_computer() { delete g_instance; }

bool any_computer_can_create() {
    for (da_computer* c = first_computer(); c; c = c->next)
        if (c->can_create) return true;
    return false;
}

void save_letter_masks() {
    for (da_computer* c = first_computer(); c; c = c->next) c->saved_free_letters = c->free_letters;
}

void restore_letter_masks() {
    for (da_computer* c = first_computer(); c; c = c->next) c->free_letters = c->saved_free_letters;
}
