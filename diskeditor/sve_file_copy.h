#pragma once
// Copies between the edited area and a file, named relative to the current
// directory: `count` bytes from the start place, at `file_offset` in the
// file.
#include <cstdint>

#include "diskeditor/sve_position.h"
#include "toolkit/FXWString.h"

class sve_editor;

// Writes the bytes (with the unsaved changes of cached sectors) into the
// file, which is opened without truncating it, or made when it does not
// exist; the rest of an existing file stays. Only regular files are
// written: a name of a device, a pipe or a directory, also through links,
// is refused like one that cannot be opened. False when the file could not
// be opened or written, a sector could not be read, or the user cancelled.
bool range_to_file(sve_editor& editor, const FXWString& name, const sve_position& start, uint32_t file_offset,
                   uint32_t count);

// Reads the bytes from the file into the area: inside one sector as one
// undoable change of the cached sector, across sectors straight to the disk
// with progress and cancel. Nothing happens outside the edit condition or
// when the file cannot be opened. False when not all of it was done.
bool range_from_file(sve_editor& editor, const FXWString& name, const sve_position& start,
                     uint32_t file_offset, uint32_t count);
