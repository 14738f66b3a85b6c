#pragma once
#include <cstdint>

struct OperationContext;
struct api_call;

// Saved API values of push and pop; the stack mark (110) separates groups.
uint32_t parameter_stack_depth();
void parameter_stack_clear();
// push (46), pop (45) and push_sort (23) as da_set runs them.
void parameter_push(OperationContext& c, api_call& call);
void parameter_pop(OperationContext& c, api_call& call);
void parameter_push_sort(OperationContext& c);

// Deferred parameters of store_resizes (codes 53 to 75).
void deferred_store(uint32_t code, uint64_t value);
void deferred_start(bool on);
bool deferred_active();
void deferred_flush();
