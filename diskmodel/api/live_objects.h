#pragma once

// Objects from outside the system (archive objects, archive writers) reach
// the model as plain addresses in a 64-bit API value. An object enters this
// registry when it is constructed and leaves it when it is released, so
// that the model acts only on a value that names a live object of the kind
// it expects; any other value is refused before it is used.

enum class live_kind { archive_object, archive_writer };

void live_object_enter(live_kind kind, const void* object);
void live_object_leave(const void* object);
// The value names a live object of this kind.
bool live_object_is(live_kind kind, const void* object);
