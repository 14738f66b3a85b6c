#pragma once
// A file-change notice: what happened to which entry. It reaches the views
// of a file browser as (SEL_COMMAND, FXQFileBrowser::ID_NOTIFY) with the
// record as data; the sender owns the record and its items.
#include "toolkit/fxdefs.h"

class FXQFileBrowserItem;

struct FXQFileNotice {
    enum : FXint {
        CREATED = 1,
        DELETED = 2,
        CHANGED = 3,
        CONTENTS_CHANGED = 4,
        CLOSED = 5,
    };
    // The entry concerned; none only for CONTENTS_CHANGED, which then means
    // everything.
    FXQFileBrowserItem* item = nullptr;
    // The entry in its new state, for CHANGED.
    FXQFileBrowserItem* newItem = nullptr;
    FXint code = 0;
};
