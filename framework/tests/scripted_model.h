#pragma once
// A scripted stand-in of the partition model behind the framework's model
// calls: reads answer from a table of values (0 for codes it lacks), and
// the list mode walks a list of pending operations, each a table of its own
// for each snapshot. Every change is recorded.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "tools/testsupport/model_calls.h"

class scripted_model {
public:
    using values = std::map<std::uint32_t, std::uint64_t>;
    struct operation {
        values first;   // op_part 0, with op_code, op_duration and parameter
        values second;  // op_part 1
    };

    values current;                  // answers outside list mode
    std::vector<operation> pending;  // the list that list mode walks
    std::vector<std::pair<std::uint32_t, std::uint64_t>> changes;

    scripted_model() { active_ = this; }
    ~scripted_model() { active_ = nullptr; }
    scripted_model(const scripted_model&) = delete;
    scripted_model& operator=(const scripted_model&) = delete;

    bool list_mode() const { return list_mode_; }

private:
    static std::uint64_t get(std::uint32_t code) { return active_->read(code); }
    static std::uint64_t set(std::uint32_t code, std::uint64_t value) { return active_->write(code, value); }

    std::uint64_t read(std::uint32_t code) const {
        if (list_mode_) {
            if (code == api_op_next) return at_ < pending.size();
            if (at_ >= pending.size()) return 0;
            const operation& op = pending[at_];
            const values& v = part_ && code != api_op_code && code != api_op_duration && code != api_parameter
                                  ? op.second
                                  : op.first;
            auto it = v.find(code);
            return it == v.end() ? 0 : it->second;
        }
        auto it = current.find(code);
        return it == current.end() ? 0 : it->second;
    }

    std::uint64_t write(std::uint32_t code, std::uint64_t value) {
        changes.emplace_back(code, value);
        switch (code) {
        case api_op_mode:
        case api_backup_op_mode: list_mode_ = value != 0; break;
        case api_op_next: at_ = value ? at_ + 1 : 0; break;
        case api_op_part: part_ = value != 0; break;
        default: break;
        }
        return 1;
    }

    static inline scripted_model* active_ = nullptr;
    bool list_mode_ = false;
    bool part_ = false;
    std::size_t at_ = 0;
    testsupport::model_calls port_{get, set};
};
