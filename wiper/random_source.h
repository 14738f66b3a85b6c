#pragma once
#include <cstdint>

// A source of 32-bit words for random wipe patterns. Algorithms and patterns
// borrow it; whoever made it deletes it.
class WRandom {
public:
    virtual ~WRandom() = default;
    virtual std::uint32_t next() = 0;
};
