#pragma once
#include <cstdint>

class holder;
namespace resizer {
struct PartitionDescriptor;
}
struct OperationContext;

// The parts of da_get and da_set behind the frame.
uint64_t api_query(OperationContext& c, uint32_t code);

// What a handler tells the frame about the call it ran.
struct api_call {
    uint32_t code;
    uint64_t value;
    bool unrecorded = false;  // the handler decided not to record it
    uint64_t result = 0;
};
// The identifier that stands for the context operation's holder.
constexpr uint32_t context_holder_id = 1;

// Runs the code's handler; it may rewrite the code and value recorded.
void api_command(OperationContext& c, api_call& call);

// One history record replayed through the handler: nothing is recorded
// and a cancel request stays set.
void api_replay_call(OperationContext& c, uint32_t code, uint64_t value);
// da_set past its entry reset and consistency compare.
uint64_t api_set_inner(OperationContext& c, uint32_t code, uint64_t value);

// A descriptor code (the file-system figures) read from a descriptor.
uint64_t api_descriptor_value(OperationContext& c, const resizer::PartitionDescriptor& d, uint32_t code);

// Codes that da_get does not answer.
bool api_has_no_query(uint32_t code);
// Any holder of the model's live trees or lists.
bool api_holder_exists(const holder* h);
