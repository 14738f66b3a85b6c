#pragma once
// For tests only.
#include <cstdint>

// Unlinks every child of the root, unmaps it and empties the valid region.
void gr_window_tree_reset_for_tests();
// How many visible areas the tree has computed.
uint64_t gr_visible_region_count();
