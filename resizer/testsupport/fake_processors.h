#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "resizer/generic/fs.h"

namespace resizer::testing {

class FakeProcessor;

// One call a fake processor received, with its binding at that moment.
struct FakeEvent {
    FileSystemKind kind;
    unsigned instance;   // which fake of the run (1, 2, ...)
    std::string op;      // "new", the operation's name, or "delete"
    std::string detail;  // arguments worth checking, e.g. "quick=1 fast=0 previous=0 copy_follows=0"
    simpledisk* drive;
    std::uint32_t sector_size, start, partition_size, fs_size;
    CancelFlag* cancel_given;
    const CancelFlag* cancel;
    ProgressFn progress;
    std::uint32_t boot_copies[4];
};

// Recording, scriptable processors put into the factory table for a set of
// kinds while the object lives (the old entries come back afterwards). Each
// operation records itself, does a small default (Open: one block per
// sector; Plan: the whole range and the label given; SetLabel: takes the
// label; GetUsedBitmap:
// one region start and every block used) and then runs the action scripted
// for its kind and name, which may throw or write sectors.
class FakeProcessors {
public:
    using Action = std::function<void(FakeProcessor&)>;

    explicit FakeProcessors(std::initializer_list<FileSystemKind> kinds);
    ~FakeProcessors();
    FakeProcessors(const FakeProcessors&) = delete;
    FakeProcessors& operator=(const FakeProcessors&) = delete;

    void On(FileSystemKind kind, const std::string& op, Action action);
    // "kind:op" for every event, in order.
    std::vector<std::string> Calls() const;
    // The first event of the given operation, or null.
    const FakeEvent* Find(FileSystemKind kind, const std::string& op) const;
    void Clear() { events.clear(); }

    std::vector<FakeEvent> events;
    int live = 0;  // fakes made and not yet deleted

private:
    friend class FakeProcessor;
    std::vector<std::pair<FileSystemKind, ProcessorFactory>> saved_;
    std::map<std::pair<FileSystemKind, std::string>, Action> actions_;
    unsigned made_ = 0;
};

class FakeProcessor : public FSProcessor {
public:
    FakeProcessor(FileSystemKind kind, FakeProcessors& owner);
    ~FakeProcessor() override;

    FileSystemKind GetKind() const override { return kind_; }
    void Open() override;
    void Check(bool quick, bool fast, const PartitionDescriptor* previous) override;
    void Snapshot() override;
    void Plan(const FormatParameters& params, FSProcessor* source) override;
    void Copy(FSProcessor& source) override;
    void Format() override;
    void Backup(FSProcessor& backup) override;
    void Fixup(const FormatParameters& params, const PartitionDescriptor& source) override;
    void Fill(PartitionDescriptor& out) const override;
    void LoadDescriptor(const PartitionDescriptor& in) override;
    void SetLabel(const FormatParameters& params) override;
    void GetUsedBitmap(PackedArray& used_map, Bitmap& block_bitmap) override;

    unsigned instance() const { return instance_; }

    // The maps of the GetUsedBitmap call running, for its scripted action.
    PackedArray* used_map = nullptr;
    Bitmap* block_bitmap = nullptr;
    // The processor of the Backup call running.
    FSProcessor* backup_target = nullptr;
    // The parameters and source of the Plan call running.
    const FormatParameters* plan_params = nullptr;
    FSProcessor* plan_source = nullptr;
    // The source of the Copy call running.
    FSProcessor* copy_source = nullptr;

private:
    void Record(const std::string& op, const std::string& detail = "") const;
    void Run(const std::string& op) const;

    FileSystemKind kind_;
    FakeProcessors& owner_;
    unsigned instance_;
};

}  // namespace resizer::testing
