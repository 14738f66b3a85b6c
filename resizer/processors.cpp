#include "resizer/processors.h"

#include "resizer/ext2fs/fs_ext2.h"
#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/fsnone/fs_none.h"
#include "resizer/generic/kinds.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/reiserfs/fs_reis.h"
#include "resizer/swap/fs_swap.h"

namespace resizer {

void RegisterAllProcessors() {
    RegisterNoFSProcessor();
    RegisterReiserFSProcessor();
    RegisterExt3fsProcessor();
    RegisterExt2fsProcessor();
    RegisterNTFSProcessor();
    RegisterFAT16Processor();
    RegisterFAT32Processor();
    RegisterLinuxSwapProcessor();
    SetEngineEnabled(true);
}

}  // namespace resizer
