#pragma once
#include <cstdint>
#include <string>

#include "resizer/ext2fs/ext2_records.h"

namespace resizer::ext2 {

// What makes a volume a variant this engine does not take, in the words
// of the format's feature names ("has_journal" is named only where the
// kind does not take it): "dir_index extents flex_bg inode_size=256".
// Empty when nothing does.
std::string UnsupportedFeatures(const Superblock& sb, bool journal_taken);

}  // namespace resizer::ext2
