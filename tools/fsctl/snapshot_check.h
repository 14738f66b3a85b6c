#pragma once
#include "resizer/generic/descriptor.h"
#include "resizer/library/messages.h"
#include "resizer/testsupport/fake_snapshot_source.h"

// The check of a volume as the boot-time executor runs it on a mounted
// volume: through a snapshot source drive that reports the watched units in
// the given order. Works on a copy of the descriptor, written back unless
// the snapshot failed or was cancelled; answers the engine's message.
const resizer::EngineMessage* check_through_snapshot(resizer::PartitionDescriptor& d,
                                                     resizer::testing::SnapshotOrder order);
