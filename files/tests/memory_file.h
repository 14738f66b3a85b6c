/*
 * Serves reads and seeks from a string it owns, all through one position; a set error stops reads
 * but not seeks.
 */
#pragma once
// A readable, positionable file over bytes in memory, for feeding parsers
// in unit tests and fuzz drivers without touching the disk.
#include "files/layer/file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

class memory_file : public ri_file {
public:
    explicit memory_file(std::string bytes) : bytes_(std::move(bytes)) {}

    void read(void* buffer, std::uint32_t size, std::uint32_t& done) override {
        done = 0;
        if (error) return;
        if (position_ < bytes_.size()) {
            // The minimum is taken in 64 bits and cannot exceed size, so narrowing it loses
            // nothing.
            done = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, bytes_.size() - position_));
            std::memcpy(buffer, bytes_.data() + position_, done);
            position_ += done;
        }
    }
    std::uint64_t seek_set(std::int64_t offset) override { return move_to(offset); }
    std::uint64_t seek_cur(std::int64_t offset) override {
        return move_to(static_cast<std::int64_t>(position_) + offset);
    }
    std::uint64_t seek_end(std::int64_t offset) override {
        return move_to(static_cast<std::int64_t>(bytes_.size()) + offset);
    }

private:
    std::uint64_t move_to(std::int64_t at) {
        // A refused seek returns before the position is changed.
        if (at < 0) {
            error = fe_seek;
            return 0;
        }
        // Positions beyond the end are accepted; a read there delivers 0 bytes and sets no error.
        position_ = static_cast<std::uint64_t>(at);
        return position_;
    }

    std::string bytes_;
    std::uint64_t position_ = 0;
};
