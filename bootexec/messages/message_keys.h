/*
 * Keeps the whole catalogue in one macro list and expands it with a different X for each purpose:
 * here into the enumerators and their count, and in the catalogue's source into the table of names
 * and default texts. Since each expansion walks the same rows in the same order, a key's numeric
 * value is also its index in that table and in the array of overrides. A row added, moved or
 * removed here therefore changes all of them together, and no second list has to be kept in step.
 */
#pragma once
// The keys of every text the boot screen shows, in catalogue order, with
// their built-in English defaults ("nullptr": no default).

#include <cstdint>

// X receives the bare name, which becomes both the enumerator and, turned into a string, the key
// that an override file must spell exactly; renaming a row stops old override files from matching
// it. A default may hold only %s, %u, %lu and "%%", with at most four conversions, and changing
// them changes the arguments callers must pass. Blanks are part of a text: the TEXT_PARAM_ labels
// ending in a colon are padded to 23 characters so that what follows them lines up. The first row
// also answers for keys out of range. Each row but the last needs its backslash.
#define BOOTSTEP_MESSAGES(X)                                                               \
    X(TEXT_ERROR_FDISK_1, "ERROR: Unable to %s disk %u")                                   \
    X(TEXT_ERROR_FDISK_1_READ, "read")                                                     \
    X(TEXT_ERROR_FDISK_1_WRITE, "write")                                                   \
    X(TEXT_ERROR_FDISK_1_SYNC, "sync")                                                     \
    X(TEXT_ERROR_FDISK_1_OPERATE, "operate")                                               \
    X(TEXT_ERROR_FDISK_2, " sector %lu")                                                   \
    X(TEXT_ERROR_FDISK_3, " (Retry, Ignore, ignore All) ")                                 \
    X(TEXT_ERROR_LOAD_CONSISTENCY, "ERROR: Partition configuration was changed")           \
    X(TEXT_ERROR_LOAD_FILE_ERROR, "ERROR: Script file corrupted")                          \
    X(TEXT_ERROR_LOAD_VERSION_ERROR, "ERROR: Script file from another version")            \
    X(TEXT_ERROR_LOAD_NO_DISK, "ERROR: Disk not found")                                    \
    X(TEXT_ERROR_LOAD_NO_PARTITION, "ERROR: Partition not found")                          \
    X(TEXT_ERROR_LOAD_UNEXPECTED_EOF, "ERROR: Unexpected end of script file")              \
    X(TEXT_ERROR_LOAD_OPEN_ERROR, "ERROR: Script file not found")                          \
    X(TEXT_ERROR_LOAD_INTERNAL_ERROR, "CHECK INTERNAL ERROR: %s\n")                        \
    X(TEXT_ERROR_LOAD_MEMORY_ERROR, "ERROR: Not enough memory")                            \
    X(TEXT_ERROR_LOAD_CHECK_ERROR, "CHECK ERROR: %s\n")                                    \
    X(TEXT_ERROR_LOAD_UNKNOWN, "ERROR: Unknown error")                                     \
    X(TEXT_ERROR_RESIZE, "OPERATION ERROR: %s")                                            \
    X(TEXT_FS_NONE, "None")                                                                \
    X(TEXT_FS_FAT12, "FAT12")                                                              \
    X(TEXT_FS_FAT16, "FAT16")                                                              \
    X(TEXT_FS_FAT32, "FAT32")                                                              \
    X(TEXT_FS_NTFS, "NTFS")                                                                \
    X(TEXT_FS_EXT2FS, "Ext2")                                                              \
    X(TEXT_FS_EXT3FS, "Ext3")                                                              \
    X(TEXT_FS_REISERFS, "ReiserFS")                                                        \
    X(TEXT_FS_LINUXSWAP, "Linux Swap")                                                     \
    X(TEXT_GENERAL_END, "Completed")                                                       \
    X(TEXT_GENERAL_REBOOT, "Rebooting...")                                                 \
    X(TEXT_GENERAL_REBOOT_KEY, nullptr)                                                    \
    X(TEXT_GENERAL_SHUTDOWN, "Press any key to shutdown your computer...")                 \
    X(TEXT_GENERAL_TURNOFF, "It's now safe to turn off your computer")                     \
    X(TEXT_OP_ACTIVE, "Setting active partition")                                          \
    X(TEXT_OP_BACKUP_CLOSE, "Completing image creation")                                   \
    X(TEXT_OP_BACKUP_DISK, "Saving partition structure")                                   \
    X(TEXT_OP_BACKUP_PART, "Creating partition image")                                     \
    X(TEXT_OP_CLEAR_DISK, "Clearing disk")                                                 \
    X(TEXT_OP_CONTEXT_CHANGE, "Changing partition parameters")                             \
    X(TEXT_OP_CONTEXT_CONVERT, "Converting partition")                                     \
    X(TEXT_OP_CONTEXT_CONVERT_RESIZE, "Converting and resizing partition")                 \
    X(TEXT_OP_CONTEXT_MOVE, "Moving partition")                                            \
    X(TEXT_OP_CONTEXT_MOVE_CONVERT, "Moving and converting partition")                     \
    X(TEXT_OP_CONTEXT_MOVE_NONE, "Moving partition sector by sector")                      \
    X(TEXT_OP_CONTEXT_MOVE_RESIZE, "Moving and resizing partition")                        \
    X(TEXT_OP_CONTEXT_RESIZE, "Resizing partition")                                        \
    X(TEXT_OP_COPY, "Copying partition")                                                   \
    X(TEXT_OP_COPY_DISK, "Copying partition structure")                                    \
    X(TEXT_OP_COPY_MBR, "Copying MBR")                                                     \
    X(TEXT_OP_COPY_NONE, "Copying partition sector by sector")                             \
    X(TEXT_OP_COPY_RESTORE, "Restoring partition")                                         \
    X(TEXT_OP_COPY_RESTORE_DISK, "Restoring partition structure")                          \
    X(TEXT_OP_COPY_RESTORE_MBR, "Restoring MBR")                                           \
    X(TEXT_OP_COPY_RESTORE_NONE, "Restoring partition sector by sector")                   \
    X(TEXT_OP_CREATE, "Creating partition")                                                \
    X(TEXT_OP_DELETE, "Deleting partition")                                                \
    X(TEXT_OP_FORMAT, "Formatting partition")                                              \
    X(TEXT_OP_HIDDEN_HIDE, "Hiding partition")                                             \
    X(TEXT_OP_HIDDEN_HIDE_NT, "Hiding partition for Windows NT/2000/XP")                   \
    X(TEXT_OP_HIDDEN_UNHIDE, "Unhiding partition")                                         \
    X(TEXT_OP_INDEX, "Arranging partition in table")                                       \
    X(TEXT_OP_LABEL, "Changing partition label")                                           \
    X(TEXT_OP_LBA_OFF, "Clearing LBA types")                                               \
    X(TEXT_OP_LBA_ON, "Setting LBA types")                                                 \
    X(TEXT_OP_LETTER, "Setting partition letter")                                          \
    X(TEXT_OP_TYPE, "Changing partition type")                                             \
    X(TEXT_OP_UNDELETE, "Undeleting partition")                                            \
    X(TEXT_OP_WIPE_DISK, "Wiping disk")                                                    \
    X(TEXT_OP_WIPE_PARTITION, "Wiping partition")                                          \
    X(TEXT_OP_WIPE_UNALLOCATED, "Wiping unallocated area")                                 \
    X(TEXT_PARAM_TITLE1, "Operation ")                                                     \
    X(TEXT_PARAM_TITLE2, " of %u\n  ")                                                     \
    X(TEXT_PARAM_ARROW, " -> ")                                                            \
    X(TEXT_PARAM_DISK, "  Hard disk:           ")                                          \
    X(TEXT_PARAM_LETTER, "  Drive letter:        ")                                        \
    X(TEXT_PARAM_TYPE, "  Type:                ")                                          \
    X(TEXT_PARAM_TYPE_NEW, "  New type:            ")                                      \
    X(TEXT_PARAM_FS, "  File system:         ")                                            \
    X(TEXT_PARAM_LABEL, "  Volume label:        ")                                         \
    X(TEXT_PARAM_LABEL_NEW, "  New volume label:    ")                                     \
    X(TEXT_PARAM_BEGIN, "  Beginning cylinder:  ")                                         \
    X(TEXT_PARAM_SIZE, "  Size:                ")                                          \
    X(TEXT_PARAM_CLUSTER, "  Cluster size:        ")                                       \
    X(TEXT_PARAM_BLOCK, "  Block size:          ")                                         \
    X(TEXT_PARAM_FATS, "  FATs:                ")                                          \
    X(TEXT_PARAM_INODE, "  Space per i-node:    ")                                         \
    X(TEXT_PARAM_ROOT, "  Root entries:        ")                                          \
    X(TEXT_PARAM_PASSES, "  Passes:              ")                                        \
    X(TEXT_PROGRESS_ANALYZE, "Analyzing partitions:")                                      \
    X(TEXT_PROGRESS_COMMIT, " Current operation progress:                Total progress:") \
    X(TEXT_PROGRESS_CHECK, "Checking partitions:")                                         \
    X(TEXT_PROGRESS_LETTERS, "Setting letters:")                                           \
    X(TEXT_PROGRESS_LOCK, "Locking partitions:")                                           \
    X(TEXT_PROGRESS_SYNC, "Synchronization with operating system:")                        \
    X(TEXT_VAR_TITLE, "Quenmar BOOTSTEP")                                                  \
    X(TEXT_VAR_SHUTDOWN, nullptr)

// Rows are numbered from 0 by position: TEXT_ERROR_FDISK_1 is 0, TEXT_ERROR_FDISK_2 is 5 and the
// last, TEXT_VAR_SHUTDOWN, is 95. Inserting a row in the middle shifts the values after it, so
// code should use the names and not stored numbers. The text argument is ignored here. The fixed
// 32-bit underlying type lets a cast produce a key that names no row, which is why the catalogue
// checks the value before it indexes with it.
enum class message_key : std::uint32_t {
#define BOOTSTEP_MESSAGE_KEY(name, text) name,
    BOOTSTEP_MESSAGES(BOOTSTEP_MESSAGE_KEY)
#undef BOOTSTEP_MESSAGE_KEY
};

// Each row contributes "+1" after the leading 0, so a list of three rows would read 0 +1 +1 +1 and
// give 3. The result is a compile-time constant, which lets it size the table and the array of
// overrides and bound the search for a name. It is one more than the highest key, so a valid key
// is strictly below it. Being inline, it can be defined in this header and included from several
// sources.
inline constexpr std::uint32_t message_count = 0
#define BOOTSTEP_MESSAGE_COUNT(name, text) +1
    BOOTSTEP_MESSAGES(BOOTSTEP_MESSAGE_COUNT)
#undef BOOTSTEP_MESSAGE_COUNT
    ;
// Stops the build when the number of rows changes without this figure being changed as well, for
// example when a row is lost in a merge or a missing backslash cuts the list short. Adding one key
// means writing 97 here. It checks the count alone: two rows swapped, a name misspelt or a default
// altered still pass.
static_assert(message_count == 96);
