#pragma once
#include <cstdint>

// Objects from outside the model that front ends hand in as API values (an
// archive object to read, an archive writer to back up into) arrive as bare
// numbers. The model takes such a value only when the front end registered
// it first, so that a stray number is refused without being called.
enum class archive_role : uint8_t {
    reader = 1,  // an archive object (open_archive, check_archive)
    writer = 2,  // an archive writer (backup_commit)
};

void register_archive(archive_role role, const void* object);
// Called when the object goes, so that a later object at the same address
// is not taken for it.
void unregister_archive(archive_role role, const void* object);
bool archive_registered(archive_role role, const void* object);
