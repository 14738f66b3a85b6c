#include "tools/fsctl/register.h"

#include "resizer/fsnone/fs_none.h"
#include "resizer/generic/kinds.h"
#include "resizer/ntfs/ntfs_processor.h"

void register_processors() {
    resizer::RegisterNoFSProcessor();
    resizer::RegisterNTFSProcessor();
    resizer::SetEngineEnabled(true);
}
