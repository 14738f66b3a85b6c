#pragma once
#include "resizer/generic/descriptor.h"
#include "resizer/generic/ordered_snapshot_source.h"
#include "resizer/library/messages.h"

// The check of a volume as the boot-time executor runs it on a mounted
// volume: through a snapshot source over the volume's image that reports
// the watched units in the given order. Works on a copy of the descriptor,
// written back unless the snapshot failed or was cancelled; answers the
// engine's message.
const resizer::EngineMessage* check_through_snapshot(resizer::PartitionDescriptor& d,
                                                     resizer::SnapshotOrder order);
