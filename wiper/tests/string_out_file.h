#pragma once
// A writable file that collects its bytes in memory. With a limit, each
// write takes at most that many bytes and reports the rest unwritten, as a
// full disk does.
#include "files/layer/file.h"

#include <algorithm>
#include <cstdint>
#include <string>

class string_out_file : public o_file {
public:
    explicit string_out_file(std::uint32_t limit = UINT32_MAX) : limit_(limit) {}

    void write(const void* buffer, std::uint32_t size, std::uint32_t& done) override {
        done = 0;
        if (error) return;
        done = std::min(size, limit_);
        bytes.append(static_cast<const char*>(buffer), done);
    }

    std::string bytes;

private:
    std::uint32_t limit_;
};
