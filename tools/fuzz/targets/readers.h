#pragma once
// Fuzz entry points of the engine's readers of outside bytes. Each takes any
// bytes and must neither crash, hang, nor read or write outside what it was
// given; an engine error is a clean answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "resizer/generic/kinds.h"

namespace fuzzing {

// The FAT directory walker on bytes alone: the first 256 bytes are the
// successors of 256 clusters of a FAT16 volume (each byte a cluster index,
// or 0xFF end of chain, 0xFE bad, 0xFD invalid), the rest is a directory of
// entries. The check's parse of it as the root and as a subdirectory, then
// its rewrite into the new volume's entries, in place and into a smaller
// destination.
void fuzz_fat_directory(const std::uint8_t* data, std::size_t size);

// The bytes as a volume of the kind, in an image file of the scratch folder
// (padded to whole sectors): the full check, and when it passes, a copy to
// an image of the same size. NTFS records and runlists, ext2 group
// descriptors, inode tables and directory blocks, ReiserFS nodes and item
// headers and FAT tables and directories are all read on the way.
void fuzz_volume(resizer::FileSystemKind kind, bool fat12, const std::uint8_t* data, std::size_t size,
                 const std::string& scratch);

// The scratch folder of this process: $FUZZ_SCRATCH, else a new folder under
// $TMPDIR (or /tmp), made once.
const std::string& scratch_folder();

}  // namespace fuzzing
