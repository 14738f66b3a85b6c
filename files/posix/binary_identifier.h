#pragma once
#include "files/layer/dir.h"

#include <cstddef>
#include <cstdint>

// An entry identifier holding a byte string that copies share (for a POSIX
// directory: the entry's name with its terminating 0). The count of the
// shared block is plain, so copies stay on one thread.
class binary_identifier : public i_dir::identifier {
public:
    binary_identifier(const void* bytes, std::size_t length);
    ~binary_identifier() override;
    binary_identifier(const binary_identifier&) = delete;
    binary_identifier& operator=(const binary_identifier&) = delete;

    identifier* clone() const override;
    // Null for an identifier made from 0 bytes.
    const unsigned char* bytes() const;
    std::size_t length() const;

private:
    struct block;
    explicit binary_identifier(block* shared);
    block* block_;
};
