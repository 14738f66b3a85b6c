#pragma once
// A back-navigation record: where the cursor stood before a jump and which
// view was shown. The editor window keeps an owning list of them, oldest
// first.
#include <cstdint>

#include "diskeditor/sve_list.h"
#include "diskeditor/sve_position.h"

struct sve_history : list_element {
    sve_history(const sve_position& place, int32_t view) : place(place), view(view) {}

    sve_position place;
    int32_t view;
};
