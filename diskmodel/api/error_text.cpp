#include "diskmodel/api/error_text.h"

#include "diskmodel/api/operation_context.h"

namespace {

const error_meaning table[] = {
    {1, "no operation is open (context, create or copy opens one)", false, false},
    {2, "there is no room for the partition there", true, false},
    {3, "no disk is selected, or there is no such disk", false, false},
    {4, "no backup writer was given", false, false},
    {5, "the file system cannot be planned there", true, true},
    {6, "not a keyword, or the code cannot be used this way", false, false},
    {7, "no such partition, or none is selected", false, false},
    {8, "the operation failed", false, true},
    {11, "the source disk cannot be copied onto this one", false, false},
    {12, "the partition table has no room for a partition of that kind", false, false},
    {13, "the label cannot be set", false, true},
    {14, "the parameter stack is empty", false, false},
    {15, "the file system check failed", false, true},
    {16, "the partition cannot be placed at that place and size", true, true},
    {17, "that partition type cannot be set (0, 0x05 and 0x0f are reserved)", false, false},
    {18, "that figure is not computed yet", false, false},
    {19, "no computer is open", false, false},
    {20, "the value differs from the current one", false, false},
    {21, "the backup failed", false, true},
    {22, "the disk cannot be written", false, false},
    {23, "the change was refused", false, false},
    {24, "the wipe failed or was cancelled", false, true},
    {0, nullptr, false, false},
};

const error_meaning unknown = {0, "unknown error", false, false};

}  // namespace

const uint32_t error_no_such_disk = api_no_disk;

const error_meaning& error_meaning_of(uint32_t code) {
    for (const error_meaning* e = table; e->text; ++e)
        if (e->code == code)
            return *e;
    return unknown;
}

const error_meaning* error_meanings() { return table; }
