/*
 * Calls the registration function of each processor in turn and enables the engine last, so that
 * by then every kind listed here is registered.
 */
#include "tools/fsctl/register.h"

#include "resizer/ext2fs/fs_ext2.h"
#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/fsnone/fs_none.h"
#include "resizer/generic/kinds.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/reiserfs/fs_reis.h"
#include "resizer/swap/fs_swap.h"

void register_processors() {
    // Kind 0, which has to come first.
    resizer::RegisterNoFSProcessor();
    resizer::RegisterReiserFSProcessor();
    resizer::RegisterExt3fsProcessor();
    resizer::RegisterExt2fsProcessor();
    resizer::RegisterNTFSProcessor();
    resizer::RegisterFAT16Processor();
    resizer::RegisterFAT32Processor();
    resizer::RegisterLinuxSwapProcessor();
    resizer::SetEngineEnabled(true);
}
