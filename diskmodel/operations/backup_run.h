#pragma once
#include <cstdint>
#include <optional>
#include <string>

class archive_writer;
struct OperationContext;
struct api_call;

// What parameterises a backup besides the marks of the disks and holders
// (0 unmarked, 1 marked, 2 or more every sector). The backup speed, which
// the weights of the pending operations read, lives in the operation
// context.
struct BackupContext {
    uint32_t close_flag = 0;  // the writer is finished with a closing notice
    uint32_t target = 0;      // identifier of the holder that receives the archive
    std::optional<std::string> parameters;
    uint8_t mode = 0;  // da_get answers from the backup schedule
};

BackupContext& backup_context();

// Hands every marked disk and partition to the writer: the target holder
// first, then the other holders of its disk, then the other disks, each
// disk described once before its first partition. The writer is released
// at the end; a value that is not a registered writer gives error 4 and
// nothing is called.
void backup_commit_run(OperationContext& c, BackupContext& b, archive_writer* writer);
// Builds (on) or empties (off) the backup schedule as pending operations.
void backup_schedule(OperationContext& c, BackupContext& b, bool on);
// Clears the close flag, the target, the parameters and every mark.
void backup_discard(BackupContext& b);
// Some disk or holder carries a backup mark.
bool backup_marked();

// da_set of the backup codes (16, 79-86); false for other codes.
bool backup_command(OperationContext& c, api_call& call);
