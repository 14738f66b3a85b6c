#include "tools/fsctl/register.h"

#include "resizer/fsnone/fs_none.h"
#include "resizer/generic/kinds.h"
#include "resizer/reiserfs/fs_reis.h"

void register_processors() {
    resizer::RegisterNoFSProcessor();
    resizer::RegisterReiserFSProcessor();
    resizer::SetEngineEnabled(true);
}
