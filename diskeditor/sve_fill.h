#pragma once
// Filling a run of the edited area with one byte value.
#include <cstdint>

#include "diskeditor/sve_position.h"

class sve_editor;

// Inside one sector the fill is one undoable change of the cached sector
// (nothing when the sector is not cached). Across sectors it goes straight
// to the disk, sector by sector, with progress and cancel; partial sectors
// are read through the cache, so their unsaved changes are written too, and
// every sector written is read again afterwards. Nothing happens outside the
// edit condition. False when nothing or not all of it was done (refused, a
// sector that could not be read or written, cancelled); what was written
// before stays written.
bool fill_range(sve_editor& editor, const sve_range& run, uint8_t value);
