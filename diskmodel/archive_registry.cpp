/*
 * Keeps a process-wide set of role and address pairs, so an object registered as a reader is not
 * accepted as a writer.
 */
#include "diskmodel/archive_registry.h"

#include <set>
#include <utility>

namespace {

// Built on first use, so it also serves calls made during static initialization.
std::set<std::pair<archive_role, const void*>>& registry() {
    static std::set<std::pair<archive_role, const void*>> objects;
    return objects;
}

}  // namespace

void register_archive(archive_role role, const void* object) {
    if (object)
        registry().insert({role, object});
}

void unregister_archive(archive_role role, const void* object) { registry().erase({role, object}); }

bool archive_registered(archive_role role, const void* object) {
    return object && registry().count({role, object}) != 0;
}
