#pragma once
// A volume handler that stands for a volume of the system: bound to a
// volume or not, with the letter it has. It logs the letters given.

#include <cstdint>
#include <string>

#include "diskmodel/letters/vol_handler.h"

namespace loader_test {

class fake_volume : public vol_handler {
public:
    fake_volume(bool bound, uint8_t letter, std::string* log) : bound_(bound), letter_(letter), log_(log) {}

    vol_handler* clone() override {
        auto* copy = new fake_volume(bound_, letter_, log_);
        copy->pair_with(*this);
        return copy;
    }
    void* volume() override { return bound_ ? this : nullptr; }
    uint32_t volume_id() override { return 0; }
    uint8_t volume_letter() override { return letter_; }
    void set_letter(uint8_t letter) override {
        letter_ = letter;
        if (log_) *log_ += std::string(1, letter ? char(letter) : '-');
    }
    uint32_t volume_status() override { return 0; }
    void close_volume() override {}
    void mount(partition_holder*) override {}
    void dismount() override {}
    uint64_t write_counter() override { return 0; }
    bool lock_variant() override { return false; }
    bool try_lock() override { return true; }
    bool try_lock_exclusive() override { return true; }
    void apply_letter() override {}
    void close_open_handles() override {}
    void release_lock() override {}
    void detach_volume() override {}

private:
    bool bound_;
    uint8_t letter_;
    std::string* log_;
};

}  // namespace loader_test
