/*
 * Keeps the registry of live archive objects in step with their lifetime.
 */
#include "diskmodel/images/archive_object.h"

archive_object::archive_object() { live_object_enter(live_kind::archive_object, this); }

archive_object::~archive_object() { live_object_leave(this); }

void archive_object::release() {
    live_object_leave(this);
    // Comes last because it may delete the object.
    on_release();
}

bool is_live_archive_object(const void* value) { return live_object_is(live_kind::archive_object, value); }
