/*
 * Stands in for an archive writer by noting each call in a shared journal and answering from three
 * queues, one per operation. An operation writes its journal entry first and then takes its next
 * answer, so the journal also shows calls that were answered with a message.
 */
#include "tools/testsupport/fake_archive_writer.h"

#include "diskmodel/disks/disk.h"

namespace testsupport {

std::string fake_archive_writer::journal::ops() const {
    std::string out;
    for (const call& c : calls) out += (out.empty() ? "" : " ") + c.op;
    return out;
}

fake_archive_writer::fake_archive_writer(std::shared_ptr<journal> j) : journal_(std::move(j)) {}

// Every name other than the first two lands in the queue of finish.
int fake_archive_writer::slot(const std::string& op) {
    if (op == "add_disk") return 0;
    if (op == "add_partition") return 1;
    return 2;
}

const resizer::EngineMessage* fake_archive_writer::respond(int s) {
    if (answers_[s].empty()) return nullptr;
    // The answer is copied because pop_front destroys the queued one.
    answer a = answers_[s].front();
    answers_[s].pop_front();
    // The flag is the one the latest add_disk passed, so before that call, or when it passed null,
    // set_cancel does nothing. It is set even when the code is 0: an operation can succeed and
    // still leave a cancel behind.
    if (a.set_cancel && cancel_) *const_cast<resizer::CancelFlag*>(cancel_) = 1;
    if (a.code == 0) return nullptr;
    // The message holds a bare pointer into the text. Each string has its own allocation, and a
    // deque does not move its elements on push_back, so earlier messages stay valid.
    texts_.push_back(std::make_unique<std::string>(a.text));
    messages_.push_back(resizer::EngineMessage{a.code, texts_.back()->c_str()});
    return &messages_.back();
}

void fake_archive_writer::on_release() {
    journal_->calls.push_back({"release"});
    journal_->released = true;
    delete this;
}

void fake_archive_writer::set_parameters(const char* text) {
    call c{"set_parameters"};
    c.text = text ? text : "";
    journal_->calls.push_back(c);
}

const resizer::EngineMessage* fake_archive_writer::add_disk(const DiskInfo& info, stddisk& disk,
                                                            const uint32_t* map, uint32_t pairs,
                                                            const resizer::CancelFlag* cancel,
                                                            progress_fn progress, bool is_target_disk) {
    call c{"add_disk"};
    auto* p = reinterpret_cast<const uint8_t*>(&info);
    c.info.assign(p, p + sizeof info);
    c.disk = disk.number;
    // Each pair is two words: 3 pairs copy 6. The copy lets the test read the map after the
    // caller's array is gone.
    if (map) c.map.assign(map, map + 2 * uint64_t(pairs));
    c.cancel = cancel;
    c.progress = progress;
    c.is_target_disk = is_target_disk;
    journal_->calls.push_back(c);
    cancel_ = cancel;
    return respond(0);
}

const resizer::EngineMessage* fake_archive_writer::add_partition(PartitionRecord& record,
                                                                 const PartitionInfo& info,
                                                                 progress_fn progress, bool is_target_disk) {
    call c{"add_partition"};
    auto* p = reinterpret_cast<const uint8_t*>(&info);
    c.info.assign(p, p + sizeof info);
    c.record = &record;
    c.progress = progress;
    c.is_target_disk = is_target_disk;
    journal_->calls.push_back(c);
    return respond(1);
}

const resizer::EngineMessage* fake_archive_writer::finish() {
    journal_->calls.push_back({"finish"});
    return respond(2);
}

}  // namespace testsupport
