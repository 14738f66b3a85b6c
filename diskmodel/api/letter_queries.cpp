// What the boot-time letter record reads of the model and the one change it
// makes to the trace setting.
#include "diskmodel/api/operation_context.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/letters/vol_handler.h"

bool holder_volume_of(const holder& h, holder_volume& out) {
    vol_handler* v = h.volume_handler();
    if (!v) return false;
    out.bound = v->volume() != nullptr;
    out.letter = v->volume_letter();
    return true;
}

void forget_trace_setting() {
    OperationContext& c = operation_context();
    c.trace_disk = nullptr;
    c.trace_sector = 0;
}
