#pragma once
#include <cstdint>

#include "diskmodel/disks/computer_selection.h"

class holder;
class stddisk;
struct OperationContext;
struct da_computer;

// What was selected before a call, told apart from the holder objects that
// a rebuild replaces.
struct selection_mark {
    computer_selection selection;  // while no rebuild replaces the holders
    da_computer* computer = nullptr;
    stddisk* disk = nullptr;
    bool context_holder = false;  // the open operation's own holder
    uint32_t holder_id = 0;
    bool free = false;
    uint32_t start = 0;
    bool any = false;
};
selection_mark mark_selection(const OperationContext& c);

// A call that synchronised the tables replaced the free areas' holders:
// a free area selected before it stays selected as the free area that now
// holds its first sector, or nothing when none does.
void follow_replaced_free_area(OperationContext& c, const selection_mark& before);

// Whether a live call that set an error is refused: it is then taken back.
bool call_refused(const OperationContext& c);

// Takes a refused live call back by construction: it is not recorded, and
// when it is one that edits the model, the model is rebuilt from the
// accepted history, so that it is again the replay of what was accepted (a
// selection, a check or a mark edits nothing: its holders stay). The selection is put back as it was before
// the call; the error, the engine message and the figures that explain the
// refusal (the free area, the limits and the smallest volume it needed)
// stay readable.
void take_back_refused_call(OperationContext& c, uint32_t code, const selection_mark& before);
