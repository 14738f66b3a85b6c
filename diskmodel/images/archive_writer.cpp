/*
 * Keeps each writer registered as a live object until its release or destruction, so a bare
 * pointer can be checked.
 */
#include "diskmodel/images/archive_writer.h"

archive_writer::archive_writer() { live_object_enter(live_kind::archive_writer, this); }

archive_writer::~archive_writer() { live_object_leave(this); }

void archive_writer::release() {
    live_object_leave(this);
    on_release();
}

bool is_live_archive_writer(const void* value) { return live_object_is(live_kind::archive_writer, value); }
