#pragma once
// The colours in which partition cells show each kind of region, kept in
// the settings' "SETTINGS" section as signed decimal numbers (0xAABBGGRR).
#include "toolkit/fxdefs.h"

class FXQPartitionItem;

enum : FXint {
    PARTITION_COLOR_PRIMARY = 0,
    PARTITION_COLOR_LOGICAL = 1,
    PARTITION_COLOR_UNALLOC = 2,
};

// "COLOR_PRIMARY", "COLOR_LOGICAL", "COLOR_UNALLOC".
const char16_t* partitionColorKey(FXint which);
// Opaque yellow, light blue and green.
FXColor partitionDefaultColor(FXint which);
// The colour the application's settings hold for the kind, else its
// default.
FXColor readPartitionColor(FXint which);
// Which of the three colours a region takes: unallocated space before
// primary partitions, everything else logical.
FXint partitionColorKind(const FXQPartitionItem& item);
