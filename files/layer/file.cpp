/*
 * Shared defaults of the file classes: refusing a command, and rewind and size built from the
 * seeks.
 */
#include "files/layer/file.h"

void file_object::command(void*) {
    if (error == fe_ok) error = fe_unsupported;
}

std::uint64_t raccess_file::rewind() { return seek_set(0); }

std::uint64_t raccess_file::size() {
    // Moving by 0 just reports the position, which is restored after the end is measured.
    std::uint64_t here = seek_cur(0);
    std::uint64_t length = seek_end(0);
    seek_set(static_cast<std::int64_t>(here));
    return length;
}
