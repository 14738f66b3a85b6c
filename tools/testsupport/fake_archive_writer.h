#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/images/archive_writer.h"
#include "resizer/library/messages.h"

namespace testsupport {

// An archive writer that writes nothing: it records every call in a journal
// that outlives it (release deletes the writer) and answers each operation
// from a script of messages.
class fake_archive_writer : public archive_writer {
public:
    struct call {
        std::string op;               // "release", "set_parameters", "add_disk", "add_partition", "finish"
        std::string text{};           // set_parameters' text
        std::vector<uint8_t> info{};  // the DiskInfo or PartitionInfo bytes
        uint32_t disk = 0;            // add_disk: the disk's number
        std::vector<uint32_t> map{};  // add_disk: the {start, length} pairs
        const resizer::CancelFlag* cancel = nullptr;
        progress_fn progress = nullptr;
        bool is_target_disk = false;
        PartitionRecord* record = nullptr;  // add_partition
    };
    struct journal {
        std::vector<call> calls;
        // The names of the calls, in order, joined by blanks.
        std::string ops() const;
        bool released = false;
    };
    // What one scripted answer does: no message, a message of this code and
    // text (owned by the writer, so that it goes with it), and whether the
    // writer first sets the cancel byte it was given.
    struct answer {
        uint8_t code = 0;  // 0: no message
        std::string text;
        bool set_cancel = false;
    };

    explicit fake_archive_writer(std::shared_ptr<journal> j);
    ~fake_archive_writer() override = default;

    // The next answers of one operation ("add_disk", "add_partition",
    // "finish"); once used up it answers null.
    void script(const std::string& op, const answer& a) { answers_[slot(op)].push_back(a); }

    void set_parameters(const char* text) override;
    const resizer::EngineMessage* add_disk(const DiskInfo& info, stddisk& disk, const uint32_t* map,
                                           uint32_t pairs, const resizer::CancelFlag* cancel,
                                           progress_fn progress, bool is_target_disk) override;
    const resizer::EngineMessage* add_partition(PartitionRecord& record, const PartitionInfo& info,
                                                progress_fn progress, bool is_target_disk) override;
    const resizer::EngineMessage* finish() override;

private:
    void on_release() override;
    static int slot(const std::string& op);
    const resizer::EngineMessage* respond(int slot);

    std::shared_ptr<journal> journal_;
    std::deque<answer> answers_[3];
    const resizer::CancelFlag* cancel_ = nullptr;
    // Messages handed out stay valid while the writer lives.
    std::deque<std::unique_ptr<std::string>> texts_;
    std::deque<resizer::EngineMessage> messages_;
};

}  // namespace testsupport
