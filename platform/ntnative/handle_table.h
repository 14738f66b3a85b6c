#pragma once
// Handles with generation numbers: a closed handle's slot is reused under a
// new generation, so a stale handle never reaches the new object. Threads
// that wait on events and mutants use it at once, so every use is locked.

#include "platform/nt/nt_api.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ntnative {

class object;

class handle_table {
public:
    HANDLE insert(std::shared_ptr<object> o, ACCESS_MASK access);
    // The object of a live handle, or null for a closed or never-issued one.
    std::shared_ptr<object> find(HANDLE h, ACCESS_MASK* access = nullptr) const;
    // The object leaves the table; false for a closed or never-issued handle.
    bool close(HANDLE h);
    void clear();
    std::size_t live() const;

private:
    struct slot {
        std::shared_ptr<object> o;
        ACCESS_MASK access = 0;
        std::uint32_t generation = 1;
    };
    const slot* lookup(HANDLE h) const;

    mutable std::mutex lock_;
    std::vector<slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace ntnative
