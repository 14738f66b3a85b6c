#pragma once
// The partition model's pending operations as the user reads them: one
// numbered, marked-up text and one weight per operation, in the model's
// order, with a cursor that follows the commit. The run of the pending
// operations builds the list before the commit, moves the cursor as the
// model announces each operation and shows the current text and the overall
// progress by the weights; the schedule page builds it and shows all texts.
//
// The list is built, read and emptied on the GUI thread while no commit
// runs. During a commit the worker thread moves the cursor and the GUI
// thread's timer reads it, so the cursor values are atomic words.
#include <atomic>
#include <cstdint>

#include "toolkit/FXWString.h"
#include "toolkit/fxdefs.h"

struct OperationListEntry {
    OperationListEntry* next = nullptr;
    OperationListEntry* prev = nullptr;
    FXWString text;
    FXuint weight = 0;  // scaled by operationWeightDivisor once the build ends
};

struct OperationList {
    OperationListEntry* head = nullptr;
    OperationListEntry* tail = nullptr;
};

extern OperationList operationList;
extern FXuint operationCount;          // entries built
extern FXuint operationWeightTotal;    // sum of the scaled weights
extern FXuint operationWeightDivisor;  // applied to every weight, at least 1
// Cursor: 0 before the first entry, k on the k-th.
extern std::atomic<FXuint> operationListIndex;
extern std::atomic<OperationListEntry*> operationListCurrent;  // null at 0
// Sum of the scaled weights of the entries before the cursor's.
extern std::atomic<FXuint> operationListWeightBefore;

// Replaces the list by the model's pending operations (with backup set, the
// operations of a backup of what is marked for it) and puts the cursor at
// position. Weights are scaled so that all of them together stay within
// 65535. Run it only while the model records nothing (tmp on) and no
// commit runs; it leaves the last disk it read selected in the model.
void buildOperationList(FXuint position, bool backup);
// Deletes every entry; the cursor is valid again after the next build.
void clearOperationList();
void appendOperationListEntry(const FXWString& text, FXuint weight);
// One entry on; nothing at the last entry.
void nextOperationListEntry();
// One entry back; nothing at the first entry or before it.
void previousOperationListEntry();
// n at most operationCount.
void setOperationListPosition(FXuint n);
