/*
 * Passes each model access through one of two replaceable function pointers, which start out as
 * the model's own calls.
 */
#include "files/mounter/model_access.h"

#include "diskmodel/diskmodel.h"

namespace {
model_get_fn get_call = da_get;
model_set_fn set_call = da_set;
}  // namespace

uint64_t model_get(uint32_t code) { return get_call(code); }

uint64_t model_set(uint32_t code, uint64_t value) { return set_call(code, value); }

void set_model_calls(model_get_fn get, model_set_fn set) {
    get_call = get ? get : da_get;
    set_call = set ? set : da_set;
}
