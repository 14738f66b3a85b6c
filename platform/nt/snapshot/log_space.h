#pragma once
// The space of the change log (layout in log_layout.h), as the snapshot
// client and its driver both keep it.

#include "platform/nt/snapshot/log_tree.h"

namespace snapshot {

// Lays out an empty log in a buffer (for both sides).
void change_log_layout(log_view v, ULONG bytes_per_sector);
// The fill percentage of a laid-out log.
UCHAR change_log_fill_percent(log_view v);
// Frees the region [at, at + size) of a log, joining it with a free block
// that follows and, when `take_previous`, with a free block before it; the
// region's own previous-size tag must be right. For both sides.
void change_log_free(log_view v, ULONG at, ULONG size, bool take_previous);

}  // namespace snapshot
