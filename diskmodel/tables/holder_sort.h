#pragma once
#include <cstdint>

class da_computer;
class holder;
class stddisk;

enum sort_method_value : uint32_t {
    sort_by_letter = 1,  // by drive letter, or by number with sort_number
    sort_by_walk = 2,    // by position in the last table walk
    sort_by_start = 3,
    sort_by_size = 4,  // by size, then start
};

// How the sorted holder list is built. Tables other than the first of an
// extended chain are left out unless they carry flags or `advanced` is set.
struct sort_parameters {
    uint8_t advanced = 0;
    uint8_t skipfree = 0;
    uint8_t descending = 0;
    uint8_t number = 0;  // sort by partition number instead of letter
    da_computer* computer = nullptr;
    stddisk* disk = nullptr;
    uint32_t letters = 7;  // letter mode
    uint32_t numbers = 0;  // numbering mode
    uint32_t method = sort_by_start;
};

// Holders linked through their sort links; count holds every holder kept,
// also when the method is unknown and nothing is linked.
struct sorted_list {
    holder* first = nullptr;
    uint32_t count = 0;
};

// Every field but the computer back to its initial value.
void reset_sort_parameters(sort_parameters& p);
void build_sorted_list(sorted_list& result, const sort_parameters& p);
void free_sorted_list(sorted_list& result);

// The model's own parameters and result, rebuilt after every
// re-synchronisation.
sort_parameters& sort_params();
sorted_list& sorted_holders();
void rebuild_sorted_list();
