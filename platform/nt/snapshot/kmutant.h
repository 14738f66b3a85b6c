#pragma once
// An unnamed mutant of the snapshot client, not owned when created.

#include "platform/nt/snapshot/kstatus.h"

namespace snapshot {

class kdevice;

class kmutant {
public:
    kmutant() = default;
    ~kmutant();
    kmutant(const kmutant&) = delete;
    kmutant& operator=(const kmutant&) = delete;

    // `device` may be none: the current client is taken.
    NTSTATUS create(kdevice* device = nullptr);
    NTSTATUS wait(ULONG milliseconds);
    NTSTATUS release();
    // The driver's id of the mutant, asked once and kept.
    NTSTATUS driver_id(ULONG& id);
    HANDLE handle() const { return handle_; }

private:
    kdevice* device_ = nullptr;
    ULONG driver_id_ = 0;
    HANDLE handle_ = nullptr;
};

}  // namespace snapshot
