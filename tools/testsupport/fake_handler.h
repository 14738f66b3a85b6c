#pragma once
// A volume handler for tests of the model's volume locks and letters.
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/letters/vol_handler.h"

namespace testsupport {

// A volume handler whose lock attempts answer from a script (the last
// answer repeats), with or without a volume, and that logs what the model
// asks of it. Clones share the log and the script.
struct fake_handler : vol_handler {
    struct shared_state {
        std::vector<std::string> log;
        std::deque<bool> locks{true};
    };
    std::shared_ptr<shared_state> shared = std::make_shared<shared_state>();
    bool has_volume = true;
    uint8_t letter = 0;
    int volume_object = 0;

    fake_handler() = default;
    fake_handler(fake_handler& source)
        : vol_handler(source), shared(source.shared), has_volume(source.has_volume), letter(source.letter) {}

    // Scripted lock answers: each attempt takes the next; the last repeats.
    void script_locks(std::initializer_list<bool> answers) { shared->locks = answers; }
    const std::vector<std::string>& log() const { return shared->log; }

    vol_handler* clone() override { return new fake_handler(*this); }
    void* volume() override { return has_volume ? &volume_object : nullptr; }
    uint32_t volume_id() override { return 0; }
    uint8_t volume_letter() override { return letter; }
    void set_letter(uint8_t l) override { letter = l; }
    uint32_t volume_status() override { return 7; }
    void close_volume() override {}
    void mount(partition_holder*) override { shared->log.push_back("mount"); }
    void dismount() override { shared->log.push_back("dismount"); }
    uint64_t write_counter() override { return 0; }
    bool lock_variant() override { return false; }
    bool try_lock() override { return take_lock(); }
    bool try_lock_exclusive() override { return take_lock(); }
    void apply_letter() override { shared->log.push_back("apply_letter"); }
    void close_open_handles() override { shared->log.push_back("close_open_handles"); }
    void release_lock() override { shared->log.push_back("release_lock"); }
    void detach_volume() override { has_volume = false; }

private:
    bool take_lock() {
        bool ok = shared->locks.front();
        if (shared->locks.size() > 1) shared->locks.pop_front();
        return ok;
    }
};

}  // namespace testsupport
