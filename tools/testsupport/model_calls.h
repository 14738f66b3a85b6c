#pragma once
#include <cstdint>

#include "diskmodel/diskmodel.h"

namespace testsupport {

// A scripted model written as two calls, put in place of the model's da_get
// and da_set while this object exists. Undo units do nothing.
class model_calls final : public model_port {
public:
    using get_fn = uint64_t (*)(uint32_t code);
    using set_fn = uint64_t (*)(uint32_t code, uint64_t value);

    model_calls(get_fn get, set_fn set) : get_(get), set_(set) {}

    uint64_t get(uint32_t code) override { return get_(code); }
    uint64_t set(uint32_t code, uint64_t value) override { return set_(code, value); }
    void undoUnit() override {}
    void dropUndone() override {}

private:
    get_fn get_;
    set_fn set_;
    model_port_scope in_use_{*this};  // last: installed once the calls are set
};

}  // namespace testsupport
