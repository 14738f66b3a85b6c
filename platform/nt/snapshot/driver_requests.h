#pragma once
// The blocks the client sends to the snapshot driver. Addresses are the
// driver's 32-bit addresses (driver_address.h).

#include "platform/nt/nt_api.h"

#include <cstddef>

namespace snapshot {

constexpr ULONG control_request = 0x80212407;
constexpr ULONG control_memory_request = 0x8021240B;

#pragma pack(push, 1)
// A request: a function number and the data block that the driver reads
// and writes.
struct request_block {
    ULONG function;
    ULONG data_length;
    ULONG data_address;
    ULONG output_length;  // a second output buffer, unused by this client
    ULONG output_address;
    ULONG reserved;
};

// A memory request: registering memory and asking for the driver's ids.
struct memory_request_block {
    ULONG function;
    ULONG data_address;
    ULONG data_length;
};

// The data of memory functions 2, 3 and 4.
struct buffer_registration {
    ULONG address;  // in, and out for function 2
    ULONG size;
    ULONG id;  // out for function 2
};
#pragma pack(pop)

static_assert(sizeof(request_block) == 24);
static_assert(offsetof(request_block, data_address) == 8);
static_assert(sizeof(memory_request_block) == 12);
static_assert(offsetof(memory_request_block, data_length) == 8);
static_assert(sizeof(buffer_registration) == 12);

// Memory functions.
constexpr ULONG memory_release_id = 1;  // {u32 id}
constexpr ULONG memory_register = 2;    // buffer_registration
constexpr ULONG memory_attach = 3;      // buffer_registration
constexpr ULONG memory_detach = 4;      // buffer_registration
constexpr ULONG memory_mutant_id = 5;   // {u32 handle, u32 id out}
constexpr ULONG memory_event_id = 7;    // {u32 handle, u32 id out}

}  // namespace snapshot
