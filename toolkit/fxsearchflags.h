#pragma once
// Search flags shared by the widgets that search their items or text and
// the search and replace dialogs.
#include "toolkit/fxdefs.h"

enum : FXuint {
    SEARCH_FORWARD = 0,
    SEARCH_BACKWARD = 0x1,
    SEARCH_NOWRAP = 0,
    SEARCH_WRAP = 0x2,
    SEARCH_EXACT = 0,
    SEARCH_IGNORECASE = 0x4,
    SEARCH_PREFIX = 0x10,
};
