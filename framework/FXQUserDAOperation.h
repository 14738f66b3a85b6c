#ifndef FXQUSERDAOPERATION_H
#define FXQUSERDAOPERATION_H
// Disk work that the partition model cannot do itself (a wipe) but runs as
// one of its pending operations, in order with the others. The model knows
// such work by a small id, and drops it by the serial number of the history
// record that queued it; this registry maps both back to the object.
//
// A creator follows three steps for each operation:
//   1. select the target in the model and construct the operation (it
//      registers itself and has its id);
//   2. da_set(user_property, id) while the model records (tmp 0);
//   3. store the answer, the history record's serial, in historySerial.
// From then on the model drives the object: it asks the weight when it
// lists its pending operations, runs execute during the commit on the
// worker thread, and deletes the object when it drops the history record.
// Undo alone keeps the record and the object.
//
// The registry has no lock: during a commit only the worker thread uses it;
// operations are made and listed on the GUI thread while no commit runs.
#include <list>

#include "toolkit/FXWString.h"
#include "toolkit/fxdefs.h"

// Sectors of one disk: what a step of the disk browser hands the user
// operation it queues (a partition, a free area or a whole disk).
struct FXQUserDATarget {
    FXuint disk = 0;  // the model's disk number
    FXulong first = 0;
    FXulong count = 0;
    bool operator==(const FXQUserDATarget&) const = default;
};

class FXQUserDAOperation {
public:
    // Registers the object under the lowest free id from 1.
    FXQUserDAOperation();
    // Unregisters the object.
    virtual ~FXQUserDAOperation();
    FXQUserDAOperation(const FXQUserDAOperation&) = delete;
    FXQUserDAOperation& operator=(const FXQUserDAOperation&) = delete;

    // The amount of work relative to the other pending operations; the
    // progress that execute reports is scaled by it.
    virtual FXuint weight();
    // Writes the one-line title shown in the list of pending operations.
    // The title is marked-up text: whatever part of it comes from outside
    // the program (labels, names) must pass through markupEscape.
    virtual void describe(FXWString& title);
    // Does the work on the commit's worker thread, reporting progress through
    // the model's progress hook and stopping when the model's cancel flag is
    // set. False fails the commit.
    virtual bool execute();
    // Aims the operation at the sectors of the step that queues it; it then
    // works on exactly these. The base keeps them in aimedAt.
    virtual void aimAt(const FXQUserDATarget& sectors);

    FXQUserDATarget aimedAt;  // nothing until aimAt
    FXuint id;             // registry id, from 1
    FXuint historySerial;  // serial of the history record that queued it; 0 until stored
};

using FXQUserDAOperationList = std::list<FXQUserDAOperation*>;

// The registered operations in registration order.
FXQUserDAOperationList& userOperations();

// Registers the operation under the lowest free id, stores and returns it.
FXuint registerUserOperation(FXQUserDAOperation* operation);
// The first registered operation with the id, or userOperations().end().
FXQUserDAOperationList::iterator findUserOperation(FXuint id);
// The first registered operation with the serial, or null.
FXQUserDAOperation* findUserOperationBySerial(FXuint serial);
// Deletes every operation still registered. The disk application calls it
// after the model has stopped; what is left at exit is deleted then.
void deleteAllUserOperations();

// What the model's user-property hooks do with the registry.
// At execution: runs the operation with the id; false when there is none.
bool applyUserOperation(FXuint id);
// When the model drops a history record: deletes the first operation that
// the record queued, if any.
void releaseUserOperation(FXuint serial);
// When the model lists its pending operations: stores the operation's weight
// in *weight; leaves it as it is when no operation has the id.
void recordUserOperationWeight(FXuint id, FXuint* weight);

#endif
