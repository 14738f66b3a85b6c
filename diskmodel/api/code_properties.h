#pragma once
#include <cstdint>

#include "diskmodel/api/api_codes.h"

// What every code of the operations API is, in one table: whether a da_set
// call of it enters the history, what its value is, whether it opens or
// fills the operation being prepared, and whether da_get answers it. The
// model, the script reader and the front ends ask here instead of keeping
// ranges of numbers of their own.

// What a code's value is, and so what follows its keyword in a script.
enum class argument_kind : uint8_t {
    none,     // nothing: the keyword alone, the value is not read
    label,    // a label buffer; in a script letters 'a'-'p', four bits each
    keyword,  // another code; in a script its keyword
    number,   // a number; in a script decimal, 0x hexadecimal or 0 octal, at most 0xFFFFFFFF
    kind,     // a file-system kind; in a script its number or name (fat32, ntfs, ...)
    address,  // an object's address: a script cannot name one
};

namespace code_flags {
// A da_set call of the code is recorded in the history (unless recording
// is off): it changes the model and a replay repeats it.
constexpr uint8_t recorded = 1 << 0;
// The code sets API state or one of its lists (flags, sort settings,
// backup and archive state): never recorded, and restoring it from the
// parameter stack records nothing either.
constexpr uint8_t api_state = 1 << 1;
// The code opens the operation being prepared (context, copy, create).
constexpr uint8_t opens_operation = 1 << 2;
// The code is a parameter of the operation being prepared: the plan is
// computed again after it.
constexpr uint8_t operation_parameter = 1 << 3;
// da_get answers the code; without this flag a query sets error 6.
constexpr uint8_t query = 1 << 4;
}  // namespace code_flags

struct code_property {
    uint32_t code;
    argument_kind argument;
    uint8_t flags;

    bool recorded() const { return flags & code_flags::recorded; }
    bool api_state() const { return flags & code_flags::api_state; }
    bool opens_operation() const { return flags & code_flags::opens_operation; }
    bool operation_parameter() const { return flags & code_flags::operation_parameter; }
    // Opens or fills the operation being prepared: what these calls leave
    // is judged only after the last of them.
    bool works_on_operation() const { return opens_operation() || operation_parameter(); }
    bool answers_query() const { return flags & code_flags::query; }
};

// The row of a code. A number that names no code has no meaning on either
// side; it reads as recorded with a number value, as the API treats it.
code_property code_property_of(uint32_t code);

// Whether a da_set call of the code selects a holder (or none) in place of
// the one selected.
bool code_selects_holder(uint32_t code);
// Whether it selects a disk in place of the one selected.
bool code_selects_disk(uint32_t code);

// Every named code in ascending order, then a row with code 0 and flags 0
// that ends the table (the row of code 0 itself comes first).
const code_property* code_properties();
constexpr uint32_t code_property_count = 218;

// The name of an argument kind as dactl lists it ("-" for none).
const char* argument_kind_name(argument_kind kind);
