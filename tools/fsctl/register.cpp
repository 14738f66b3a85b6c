#include "tools/fsctl/register.h"

#include "resizer/fsnone/fs_none.h"
#include "resizer/generic/kinds.h"

void register_processors() {
    resizer::RegisterNoFSProcessor();
    resizer::SetEngineEnabled(true);
}
