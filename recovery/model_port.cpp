/*
 * Forwards the search's model calls straight to the da_ functions, through one object without
 * state that live() creates on its first call and then shares.
 */
#include "recovery/model_port.h"

#include "diskmodel/diskmodel.h"

namespace {

class live_model final : public model_port {
public:
    uint64_t get(uint32_t code) override { return da_get(code); }
    uint32_t set(uint32_t code, uint32_t value) override { return uint32_t(da_set(code, value)); }
    void undoUnit() override { da_undo_redo(false, false, 0); }
    void dropUndone() override { da_discard_undone(); }
};

}  // namespace

model_port& model_port::live() {
    static live_model model;
    return model;
}
