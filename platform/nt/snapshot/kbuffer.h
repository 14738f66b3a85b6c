#pragma once
// A buffer of the client's memory registered with the driver, which reads
// and writes it while it is registered.

#include "platform/nt/snapshot/kstatus.h"

namespace snapshot {

class kdevice;

class kbuffer {
public:
    // Allocates `size` bytes and registers them; null with the status on
    // failure (STATUS_NO_MEMORY when memory ran out). `device` may be none:
    // the current client is taken.
    static kbuffer* create(kdevice* device, ULONG size, NTSTATUS& status);
    // Releases the driver's id and frees the memory.
    ~kbuffer();
    kbuffer(const kbuffer&) = delete;
    kbuffer& operator=(const kbuffer&) = delete;

    // Detaches the memory, replaces it with `size` new bytes and attaches
    // those. When the new memory cannot be had the buffer stays registered
    // without memory (size 0) and STATUS_NO_MEMORY is returned.
    NTSTATUS resize(ULONG size);

    unsigned char* memory() const { return memory_; }
    ULONG size() const { return size_; }
    ULONG driver_id() const { return driver_id_; }

private:
    kbuffer() = default;
    NTSTATUS registration(ULONG function, bool fill_id);
    void drop_memory();

    kdevice* device_ = nullptr;
    ULONG driver_id_ = 0;
    unsigned char* memory_ = nullptr;
    ULONG size_ = 0;
    ULONG address_ = 0;  // the driver's address of the memory, kept while registered
};

}  // namespace snapshot
