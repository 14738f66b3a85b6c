// da_peek: a read for the hooks, which the model calls in the middle of its
// runs.
#include "diskmodel/api/api_internal.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/diskmodel.h"

uint64_t da_peek(uint32_t code) {
    OperationContext& c = operation_context();
    const uint32_t kept = c.last_error;
    const uint64_t value = api_query(c, code);
    c.last_error = kept;
    return value;
}
