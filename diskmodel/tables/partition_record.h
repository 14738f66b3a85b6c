#pragma once
#include <cstdint>

#include "resizer/generic/descriptor.h"

class holder;
class stddisk;
class vol_handler;
struct AnalysisRecord;

// What the model plans for one partition: its descriptor and the analysis
// of the partition as it was found on disk (null for a partition an
// operation created or formatted).
struct PartitionRecord {
    resizer::PartitionDescriptor descriptor;
    AnalysisRecord* analysis = nullptr;
    resizer::FormatParameters params;
    uint8_t bigend = 0;
    uint8_t chosen_type = 0;
    uint8_t boot_pointer = 0;  // the first BIOS disk's boot-manager pointer lies inside
    uint32_t user_data = 0;
    uint8_t restore_from_image = 0;
    uint8_t volume_letter = 0;   // 0: none
    uint8_t letter_pending = 0;  // a letter change is due
};

// The letters, letter flags and numbers of a partition when the model was
// first opened; `original` reads them.
struct IdentityBlock {
    uint32_t disk = 0;
    uint8_t letters[8];
    uint32_t letter_flags[8];
    uint32_t numbers[3];
};

// The engine's result for one partition range as it was on disk. The list
// of these survives every rebuild, so a replay does not run the engine
// again for ranges it has seen.
struct AnalysisRecord {
    resizer::PartitionDescriptor descriptor;
    IdentityBlock identity;
    AnalysisRecord* next = nullptr;
    AnalysisRecord* prev = nullptr;
    holder* image_holder = nullptr;
    uint8_t seen = 0;      // taken by a holder in the current analysis pass
    uint32_t checked = 0;  // a check was asked for
    uint64_t last_write_counter = 0;
};

void partition_record_init(PartitionRecord& record);
void analysis_record_init(AnalysisRecord& record);

// The holder's record, or null (also for a null holder and holders that
// cannot carry one).
PartitionRecord* holder_descriptor(holder* h);
// Gives the holder a new record, or drops it for null; false for holders
// that cannot carry one.
bool holder_set_descriptor(holder* h, PartitionRecord* record);
PartitionRecord* new_partition_record();

// The process-wide list, newest first.
AnalysisRecord* first_analysis_record();
uint32_t analysis_record_count();
// The first unseen record of the drive with this start and a size not
// above the given one.
AnalysisRecord* analysis_record_find(const stddisk* disk, uint32_t start, uint32_t size);
// The found record, else a new analysed one at the head of the list. With
// disk null the holder's disk and range are used.
AnalysisRecord* analysis_record_for_holder(holder* h, bool fill_identity, resizer::CancelFlag* cancel,
                                           stddisk* disk, uint32_t start, uint32_t size);
void analyse_partition(AnalysisRecord& record, holder* h);
void analysis_record_copy_descriptor(AnalysisRecord& record, const resizer::PartitionDescriptor& d);
void analysis_record_set_range(AnalysisRecord& record, stddisk* disk, uint32_t start, uint32_t size);
// The source's descriptor over the target's, keeping the target's drive,
// start, size and first boot copy.
void analysis_record_refresh(AnalysisRecord& target, const AnalysisRecord& source);
void analysis_record_copy_identity(AnalysisRecord& target, const AnalysisRecord& source);
void partition_record_refresh(PartitionRecord& record);
void partition_record_apply_label(PartitionRecord& record);
bool analysis_volume_changed(AnalysisRecord& record, holder* h, bool store);
bool check_needed(AnalysisRecord& record, holder* h);
const resizer::EngineMessage* check_partition_record(AnalysisRecord& record, holder* h, bool series, bool& ok,
                                                     bool silent);
// The check of a partition through its mounted volume, which the system may
// go on writing while it runs: it fills the descriptor as the engine's check
// does, and answers the engine's message or null. Programs whose handlers
// hold no mounted volume leave the slot empty; a partition is then always
// checked on the disk.
using volume_check_function = const resizer::EngineMessage* (*)(resizer::PartitionDescriptor* descriptor,
                                                                vol_handler& handler);
void set_volume_check(volume_check_function check);
volume_check_function volume_check();
const resizer::EngineMessage* check_partition(PartitionRecord& record, holder* h, bool series, bool silent);
bool partition_record_check_needed(PartitionRecord& record, holder* h);
// Deletes the drive's records whose start is at most start + count - 1
// and whose start + size + 1 is at least start.
void analysis_records_drop_range(const stddisk* disk, uint32_t start, uint32_t count);
void analysis_records_clear_seen();
void analysis_records_clear_checked();
void analysis_records_delete_all();
// Takes the record out of the list and frees it.
void analysis_record_unlink_free(AnalysisRecord* record);
// Puts a record made outside the analysis at the head of the list.
void analysis_record_link(AnalysisRecord* record);
// The record is in the list (it is not dereferenced).
bool analysis_record_listed(const AnalysisRecord* record);
