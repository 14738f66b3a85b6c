#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fixture {

// Streaming SHA-256 (FIPS 180-4); hex() finishes the digest.
class Sha256 {
public:
    Sha256();
    void update(const uint8_t* data, size_t len);
    std::string hex();

private:
    void block(const uint8_t* p);
    uint32_t h_[8];
    uint8_t buf_[64];
    size_t used_ = 0;
    uint64_t total_ = 0;
};

}  // namespace fixture
