/*
 * Replaces the factories of chosen file system kinds with ones that make recording processors, and
 * puts the old ones back at the end. Each operation first records an event with the processor's
 * state on entry, then sets default results and the pointers a script may need, and last runs the
 * action registered for that kind and operation. The set must outlive its processors, because even
 * their destructors write to it.
 */
#include "resizer/testsupport/fake_processors.h"

#include <cstring>
#include <stdexcept>

#include "resizer/library/array.h"
#include "resizer/library/bitmap.h"

namespace resizer::testing {

namespace {

// The factories are plain function pointers and carry no state of their own, so they find the live
// set here. That is why only one set can exist at a time.
FakeProcessors* g_current = nullptr;

template <FileSystemKind Kind>
std::unique_ptr<FSProcessor> MakeFake() {
    return std::make_unique<FakeProcessor>(Kind, *g_current);
}

// The constructor picks a factory by kind, so entry i has to be the maker for kind i.
constexpr ProcessorFactory kFakeFactories[kKindCount] = {
    &MakeFake<0>, &MakeFake<1>, &MakeFake<2>, &MakeFake<3>, &MakeFake<4>,
    &MakeFake<5>, &MakeFake<6>, &MakeFake<7>, &MakeFake<8>,
};

std::string Flag(const char* name, bool value) { return std::string(name) + "=" + (value ? "1" : "0"); }

}  // namespace

FakeProcessors::FakeProcessors(std::initializer_list<FileSystemKind> kinds) {
    if (g_current) throw std::logic_error("FakeProcessors: one set at a time");
    g_current = this;
    for (FileSystemKind kind : kinds)
        saved_.emplace_back(kind, SetProcessorFactory(kind, kFakeFactories[kind]));
}

FakeProcessors::~FakeProcessors() {
    // Reverse order matters when a kind was listed twice: the second entry saved the fake factory
    // and the first the one before it, which therefore must go back last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) SetProcessorFactory(it->first, it->second);
    g_current = nullptr;
}

void FakeProcessors::On(FileSystemKind kind, const std::string& op, Action action) {
    actions_[{kind, op}] = std::move(action);
}

std::vector<std::string> FakeProcessors::Calls() const {
    std::vector<std::string> out;
    for (const FakeEvent& e : events) out.push_back(std::to_string(e.kind) + ":" + e.op);
    return out;
}

const FakeEvent* FakeProcessors::Find(FileSystemKind kind, const std::string& op) const {
    for (const FakeEvent& e : events)
        if (e.kind == kind && e.op == op) return &e;
    return nullptr;
}

FakeProcessor::FakeProcessor(FileSystemKind kind, FakeProcessors& owner)
    : kind_(kind), owner_(owner), instance_(++owner.made_) {
    ++owner_.live;
    Record("new");
}

FakeProcessor::~FakeProcessor() {
    --owner_.live;
    Record("delete");
}

void FakeProcessor::Record(const std::string& op, const std::string& detail) const {
    // The fields are copied, so a later change by the action does not alter the event. The array
    // starts as zeros and is filled by memcpy, as an initialiser list cannot copy one array into
    // another.
    FakeEvent e{kind_,          instance_, op,           detail, drive,    sector_size, start,
                partition_size, fs_size,   cancel_given, cancel, progress, {}};
    std::memcpy(e.boot_copies, boot_copies, sizeof boot_copies);
    owner_.events.push_back(e);
}

void FakeProcessor::Run(const std::string& op) const {
    auto it = owner_.actions_.find({kind_, op});
    // The cast lets the action of the const Fill change the processor, which is allowed because
    // MakeFake creates non-const objects. An empty action counts as none.
    if (it != owner_.actions_.end() && it->second) it->second(const_cast<FakeProcessor&>(*this));
}

void FakeProcessor::Open() {
    Record("Open");
    blocks = fs_size;
    Run("Open");
}

void FakeProcessor::Check(bool quick, bool fast, const PartitionDescriptor* previous) {
    Record("Check", Flag("quick", quick) + " " + Flag("fast", fast) + " " +
                        Flag("previous", previous != nullptr) + " " + Flag("copy_follows", copy_follows));
    Run("Check");
}

void FakeProcessor::Snapshot() {
    Record("Snapshot");
    Run("Snapshot");
}

void FakeProcessor::Plan(const FormatParameters& params, FSProcessor* source) {
    Record("Plan", "kind=" + std::to_string(params.kind) + " " + Flag("source", source != nullptr) +
                       " block=" + std::to_string(params.block) + " hidden_base=" +
                       std::to_string(params.hidden_base) + " " + Flag("label_given", params.label_given));
    blocks = fs_size;
    if (params.label_given) std::memcpy(label, params.label, sizeof label);
    // Set before Run because Plan actions read both. The pointer is kept after the call, so params
    // must stay alive as long as later actions, such as a scripted Copy, look at it.
    plan_params = &params;
    plan_source = source;
    Run("Plan");
}

void FakeProcessor::Copy(FSProcessor& source) {
    Record("Copy", "source=" + std::to_string(source.GetKind()));
    copy_source = &source;
    Run("Copy");
}

void FakeProcessor::Format() {
    Record("Format");
    Run("Format");
}

void FakeProcessor::Backup(FSProcessor& backup) {
    Record("Backup", "backup=" + std::to_string(backup.GetKind()));
    backup_target = &backup;
    Run("Backup");
}

void FakeProcessor::Fixup(const FormatParameters& params, const PartitionDescriptor&) {
    Record("Fixup", Flag("keep_boot", params.keep_boot));
    Run("Fixup");
}

void FakeProcessor::Fill(PartitionDescriptor& out) const {
    Record("Fill");
    FSProcessor::Fill(out);
    Run("Fill");
}

void FakeProcessor::LoadDescriptor(const PartitionDescriptor& in) {
    Record("LoadDescriptor");
    // The base loads the fields first, so the action can read or override them.
    FSProcessor::LoadDescriptor(in);
    Run("LoadDescriptor");
}

void FakeProcessor::SetLabel(const FormatParameters& params) {
    Record("SetLabel", Flag("label_given", params.label_given));
    if (params.label_given) std::memcpy(label, params.label, sizeof label);
    Run("SetLabel");
}

void FakeProcessor::GetUsedBitmap(PackedArray& used_map, Bitmap& block_bitmap) {
    Record("GetUsedBitmap");
    used_map.Resize(1, 0);
    block_bitmap.Resize(blocks);
    // Reports every block as used unless the action changes it, so blocks must already be set by
    // Open or Plan.
    block_bitmap.SetRange(0, blocks, true);
    // The parameters hide the members of the same name, hence this->. The members point at the
    // caller's objects, so the action can edit the result through them.
    this->used_map = &used_map;
    this->block_bitmap = &block_bitmap;
    Run("GetUsedBitmap");
}

}  // namespace resizer::testing
