/*
 * Answers the model's numbered reads and writes from a vector of disk records and a few cursor
 * fields. The static get and set reach the object through active_, which the constructor points at
 * the new instance and the destructor clears, so a test keeps one instance alive at a time. Reads
 * describe the disk whose global number equals cur_. Writes move cur_ and holder_, or save and
 * restore values on stack_.
 */
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "tools/testsupport/model_calls.h"

namespace list_test {

// A stand-in model of a few disks for what images cannot show: the disks
// walk in their computer's order, each with its global number, size,
// mark and the letters of its holders.
class disk_stand_in {
public:
    struct disk {
        std::uint32_t global;
        // The last sector's number, one less than the count: 131071 means 131072 sectors or 64
        // MiB, and 4294967295 lets 2^32 sectors fit in 32 bits.
        std::uint32_t size1;
        std::uint32_t mark;
        std::vector<char> letters;
    };
    std::vector<disk> disks;
    bool imageComputer = false;  // the disks are those of an image computer

    explicit disk_stand_in(std::vector<disk> d) : disks(std::move(d)) { active_ = this; }
    ~disk_stand_in() { active_ = nullptr; }
    std::uint32_t current() const { return cur_; }

private:
    static std::uint64_t get(std::uint32_t code) { return active_->read(code); }
    static std::uint64_t set(std::uint32_t code, std::uint64_t value) { return active_->write(code, value); }

    const disk* find() const {
        for (const disk& d : disks)
            if (d.global == cur_) return &d;
        return nullptr;
    }
    std::uint64_t read(std::uint32_t code) const {
        const disk* d = find();
        switch (code) {
        case api_cur_disk: return cur_;
        case api_disk_num:
            // Matches by address; with no current disk d is null, nothing matches and the position
            // is 0.
            for (std::size_t i = 0; i < disks.size(); i++)
                if (&disks[i] == d) return i + 1;
            return 0;
        case api_disk_size1: return d ? d->size1 : 0;
        case api_sector_size: return 512;
        case api_disk_flag: return d ? d->mark : 0;
        case api_holder: return holder_;
        // holder_ counts from 1, and 0 means that no holder is selected.
        case api_letter: return d && holder_ ? std::uint64_t(std::uint8_t(d->letters[holder_ - 1])) : 0;
        case api_disks: return disks.size();
        case api_sort_disk: return sort_;
        case api_computer_archive: return imageComputer ? 1 : 0;
        default: return 0;
        }
    }
    std::uint64_t write(std::uint32_t code, std::uint64_t value) {
        switch (code) {
        case api_cur_disk:
            cur_ = std::uint32_t(value);
            holder_ = 0;
            break;
        case api_holder: holder_ = std::uint32_t(value); break;
        case api_sort_disk: sort_ = std::uint32_t(value); break;
        case api_disk_next: {
            // From cur_ 0 the walk starts at the first disk; past the last one, or from an unknown
            // number, it ends at 0.
            std::size_t i = 0;
            if (cur_) {
                while (i < disks.size() && disks[i].global != cur_) i++;
                i++;
            }
            cur_ = i < disks.size() ? disks[i].global : 0;
            holder_ = 0;
            break;
        }
        case api_next_disk: {
            const disk* d = find();
            // Steps through 1 to the number of letters, then back to 0.
            holder_ = d && holder_ < d->letters.size() ? holder_ + 1 : 0;
            break;
        }
        case api_push: stack_.emplace_back(std::uint32_t(value), read(std::uint32_t(value))); break;
        case api_pop:
            // Unwinds in reverse order down to a mark. A holder pushed before its disk is
            // therefore restored after it, and survives the reset that writing the disk causes.
            while (!stack_.empty()) {
                auto [c, v] = stack_.back();
                stack_.pop_back();
                if (c == api_stack_mark) break;
                write(c, v);
                if (c == api_cur_disk) holder_ = 0;
            }
            break;
        default: break;
        }
        return 1;
    }

    static inline disk_stand_in* active_ = nullptr;
    std::uint32_t cur_ = 0, holder_ = 0, sort_ = 0;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> stack_;
    testsupport::model_calls port_{get, set};
};

}  // namespace list_test
