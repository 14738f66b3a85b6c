#pragma once

struct OperationContext;

// An ext2, ext3, NTFS or ReiserFS volume moved over its own sectors keeps
// the blocks it can where they are: its new start lies on the source's
// block grid. The engine moves a start off that grid forward onto it
// (NTFS and ReiserFS only where keeping blocks in place pays, which it
// knows only while it runs); the placement does the same, so that the
// place planned is the place written. False when the partition leaves no
// room for the move (nothing is changed).
bool place_on_source_grid(OperationContext& c);
