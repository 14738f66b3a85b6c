#pragma once
// The 32-bit addresses that the driver's request blocks carry. Built for
// i686 an address is the pointer itself. On a 64-bit build (the Linux
// stand-in) it is a token from a process-wide table that the simulated
// driver resolves: transient for one request's data block, kept for the
// lifetime of a registered buffer.

#include "platform/nt/nt_api.h"

namespace snapshot {

// The address of `memory` for the driver; 0 for no memory, or when the
// table is full.
ULONG driver_address(void* memory);
// Gives the address up; on i686 nothing happens.
void driver_address_release(ULONG address);
// The memory behind an address, or null for 0 or an unknown token.
void* driver_memory(ULONG address);

// An address for the length of one request.
class transient_address {
public:
    explicit transient_address(void* memory) : address_(driver_address(memory)) {}
    ~transient_address() { driver_address_release(address_); }
    transient_address(const transient_address&) = delete;
    transient_address& operator=(const transient_address&) = delete;
    ULONG value() const { return address_; }

private:
    ULONG address_;
};

}  // namespace snapshot
