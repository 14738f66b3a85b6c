/*
 * Forwards model calls to a replaceable port, falling back to a stateless adapter over the
 * process's own model.
 */
#include "diskmodel/api/model_port.h"

#include "diskmodel/diskmodel.h"

namespace {

class live_model final : public model_port {
public:
    uint64_t get(uint32_t code) override { return da_get(code); }
    uint64_t set(uint32_t code, uint64_t value) override { return da_set(code, value); }
    void undoUnit() override { da_undo_redo(false, false, 0); }
    void dropUndone() override { da_discard_undone(); }
};

model_port* g_in_use = nullptr;

}  // namespace

model_port& model_port::live() {
    static live_model model;
    return model;
}

// Looked up on every call, so a scope takes effect at once.
model_port& model_port::current() { return g_in_use ? *g_in_use : live(); }

uint64_t model_get(uint32_t code) { return model_port::current().get(code); }

uint64_t model_set(uint32_t code, uint64_t value) { return model_port::current().set(code, value); }

// Remembers the raw pointer, null included; port must outlive the scope, and scopes must end in
// reverse order.
model_port_scope::model_port_scope(model_port& port) : previous_(g_in_use) { g_in_use = &port; }

model_port_scope::~model_port_scope() { g_in_use = previous_; }
