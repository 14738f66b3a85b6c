/*
 * Keeps a map from object address to kind, so that a plain address can be checked without being
 * dereferenced.
 */
#include "diskmodel/api/live_objects.h"

#include <unordered_map>

namespace {

std::unordered_map<const void*, live_kind>& registry() {
    // Never destroyed: objects are still released while the process exits.
    static auto* objects = new std::unordered_map<const void*, live_kind>;
    return *objects;
}

}  // namespace

void live_object_enter(live_kind kind, const void* object) {
    // Entering an address again replaces its kind, so a reused address is judged by its newest
    // object.
    if (object) registry()[object] = kind;
}

void live_object_leave(const void* object) { registry().erase(object); }

bool live_object_is(live_kind kind, const void* object) {
    if (!object) return false;
    auto it = registry().find(object);
    return it != registry().end() && it->second == kind;
}
