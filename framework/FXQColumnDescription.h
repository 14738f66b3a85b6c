#pragma once
// What a multi-column list knows of one of its columns: identifier, sizes,
// caption, icon, option bits, sort order and user data.
#include "toolkit/FXWString.h"
#include "toolkit/fxdefs.h"

class FXIcon;

enum : FXuint {
    COLUMN_TEXT_CENTER = 0x001,
    COLUMN_TEXT_RIGHT = 0x002,
    COLUMN_ICON_CENTER = 0x004,
    COLUMN_ICON_RIGHT = 0x008,
    COLUMN_ICON_ABOVE = 0x010,    // icon over the text: taller rows
    COLUMN_STRETCH = 0x020,       // takes part in fitting the columns to the width
    COLUMN_NO_ELLIPSIS = 0x040,   // the text is never shortened with "..."
    COLUMN_SORTABLE = 0x100,      // a click on the caption sorts by this column
    COLUMN_HIDDEN = 0x200,
    COLUMN_ALWAYS_SHOWN = 0x400,  // cannot be hidden from the column menu
    COLUMN_NOT_IN_MENU = 0x800,
    COLUMN_DEFAULT_FLAGS = COLUMN_STRETCH | COLUMN_SORTABLE,
};

struct FXQColumnDescription {
    FXint id = -1;
    FXint width = -1;     // -1: from the content
    FXint minWidth = -1;  // -1: from the content at creation
    FXWString caption;
    FXIcon* icon = nullptr;  // not owned
    FXuint reserved = 0;
    FXuint flags = COLUMN_DEFAULT_FLAGS;
    FXint order = 0;  // 0 never sorted, -1 ascending, 1 descending
    void* data = nullptr;
};
