#pragma once

struct OperationContext;

// An ext2 or ext3 volume moved over its own sectors keeps its blocks where
// they are: its new start lies on the source's block grid. The engine moves
// a start off that grid forward onto it; the placement does the same, so
// that the place planned is the place written. False when the partition
// leaves no room for the move (nothing is changed).
bool place_on_source_grid(OperationContext& c);
