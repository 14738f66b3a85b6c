/*
 * Keeps the single pointer to the local computer and runs small operations over the list of
 * computers; any computer that is not a local_computer counts as an image computer.
 */
#include "diskmodel/disks/local_computer.h"

#include "diskmodel/letters/path_resolver.h"
#include "diskmodel/tables/partition_trees.h"

namespace {
local_computer* g_instance = nullptr;
}  // namespace

local_computer::~local_computer() {
    release_all_volume_handlers(*this);
    if (g_instance == this) g_instance = nullptr;
}

uint32_t local_computer::holder_id_for_path(const wchar_t* path) { return resolve_drive_letter_path(path); }

local_computer* local_computer::instance() { return g_instance; }

void local_computer::become_instance(local_computer* c) { g_instance = c; }

bool is_local_computer(const da_computer* c) { return dynamic_cast<const local_computer*>(c) != nullptr; }

bool is_image_computer(const da_computer* c) { return c && !is_local_computer(c); }

// The destructor clears g_instance, so a second call deletes null and does nothing.
void destroy_local_computer() { delete g_instance; }

bool any_computer_can_create() {
    for (da_computer* c = first_computer(); c; c = c->next)
        if (c->can_create) return true;
    return false;
}

// Each computer has one saved mask, so a second save overwrites the first.
void save_letter_masks() {
    for (da_computer* c = first_computer(); c; c = c->next) c->saved_free_letters = c->free_letters;
}

void restore_letter_masks() {
    for (da_computer* c = first_computer(); c; c = c->next) c->free_letters = c->saved_free_letters;
}
