#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "diskmodel/letters/vol_handler.h"

namespace testsupport {

// A volume handler that stands for one volume of the system: with a volume
// object or without, holding a letter. It logs what the model asks of it
// ("mount", "dismount", "apply C") when given a log; its copies share that
// log and become partners of their source. Every lock succeeds.
struct fake_volume : vol_handler {
    bool has_volume;
    uint8_t letter;
    std::vector<std::string>* log;

    explicit fake_volume(bool with_volume = false, uint8_t initial_letter = 0,
                         std::vector<std::string>* shared_log = nullptr)
        : has_volume(with_volume), letter(initial_letter), log(shared_log) {}
    fake_volume(fake_volume& source)
        : vol_handler(source), has_volume(source.has_volume), letter(source.letter), log(source.log) {}

    vol_handler* clone() override { return new fake_volume(*this); }
    void* volume() override { return has_volume ? this : nullptr; }
    uint32_t volume_id() override { return 0; }
    uint8_t volume_letter() override { return letter; }
    void set_letter(uint8_t l) override { letter = l; }
    uint32_t volume_status() override { return 0; }
    void close_volume() override {}
    void mount(partition_holder*) override { note("mount"); }
    void dismount() override { note("dismount"); }
    uint64_t write_counter() override { return 0; }
    bool lock_variant() override { return false; }
    bool try_lock() override { return true; }
    bool try_lock_exclusive() override { return true; }
    void apply_letter() override { note(std::string("apply ") + char(letter)); }
    void close_open_handles() override {}
    void release_lock() override {}
    void detach_volume() override {}

private:
    void note(std::string what) {
        if (log) log->push_back(std::move(what));
    }
};

}  // namespace testsupport
