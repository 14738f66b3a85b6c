#pragma once
// The values of the object a disk-browser operation was begun on, taken
// from the model at the begin and used by the apply to select the object
// again and to see what the caller changed.
#include "toolkit/FXWString.h"

struct DaOperationRecord {
    FXuint id = 0;
    // With id 0 (no holder) the current disk, first sector and size; with a
    // holder the holder's disk and its whole range.
    FXuint disk = 0;
    FXuint primary = 0;
    FXuint begin = 0;
    FXuint size = 0;
    FXuint rootEntries = 0;
    FXuint fileSystem = 0;
    FXWString label;
    bool defaultBlock = false;
    FXuint block = 0;
    FXuint letter = 0;
    FXuint inodeBytes = 0;
    FXuint type = 0;
};
