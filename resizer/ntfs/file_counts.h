#pragma once
#include <cstdint>

#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_layout.h"

namespace resizer {

// Counts the names of a file in a $FILE_NAME attribute; a DOS-only name is
// the short twin of another. Always continues.
bool CountFileNames(ntfs::AttributeHeader* attribute, uint32_t& names);
// Adds the bytes of file data of a $DATA attribute: every stream, named or
// not, counted once by the extent that starts it. Always continues.
bool SumDataSize(ntfs::AttributeHeader* attribute, uint64_t& useful);
// A record with an all-zero base reference is a file's own first record.
bool IsBaseRecord(FileRecord& record);

}  // namespace resizer
