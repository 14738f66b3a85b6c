/*
 * Answers questions about a kind of volume from its row in the kind table: names, families, label
 * rules and partition types. Row finds the row, and Props puts one without properties in its place
 * for an unknown kind, so the family predicates then answer false and the label length is 0. A
 * process-wide flag gates the two lookups that start from a partition type, KindFromPartitionType
 * and TypeMatchesKind: while it is clear they match nothing.
 */
#include "resizer/generic/kinds.h"

#include <algorithm>
#include <vector>

namespace resizer {

namespace {
bool g_engine_enabled = false;

const KindRow* Row(FileSystemKind kind) {
    for (const KindRow& row : KindTable())
        if (row.kind == kind) return &row;
    return nullptr;
}

// The row of a kind, or the row of no properties for an unknown kind.
const KindRow& Props(FileSystemKind kind) {
    // Static, because the reference handed back must outlive the call. Its null callbacks and zero
    // label length are the cases the callers test for.
    static constexpr KindRow kUnknown{};
    const KindRow* row = Row(kind);
    return row ? *row : kUnknown;
}

// A row with two names gives two entries of the same kind; an empty name slot gives none.
std::vector<KindName> NamesOfTheTable() {
    std::vector<KindName> names;
    for (const KindRow& row : KindTable())
        for (const char* name : row.names)
            if (name) names.push_back({name, row.kind});
    return names;
}
}  // namespace

std::span<const KindName> KindNames() {
    // Built at the first call and not changed after, so the spans handed out stay valid.
    static const std::vector<KindName> names = NamesOfTheTable();
    return names;
}

// The match is exact, letter case included, and kind is left untouched when nothing matches.
bool KindFromName(std::string_view name, FileSystemKind& kind) {
    for (const KindName& k : KindNames())
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    return false;
}

void SetEngineEnabled(bool enabled) { g_engine_enabled = enabled; }
bool EngineEnabled() { return g_engine_enabled; }

bool IsValidKind(FileSystemKind kind) { return Row(kind) != nullptr; }

// An unknown kind matches nothing, not even itself.
bool SameKindFamily(FileSystemKind a, FileSystemKind b) {
    if (!IsValidKind(a)) return false;
    if (IsExtKind(a)) return IsExtKind(b);
    if (IsFatKind(a)) return IsFatKind(b);
    return a == b;
}

FileSystemKind KindFromPartitionType(std::uint8_t type) {
    if (!g_engine_enabled) return kKindNone;
    for (const KindRow& row : KindTable())
        if (row.claims_type && row.claims_type(type)) return row.kind;
    return kKindNone;
}

std::uint8_t PartitionTypeForKind(FileSystemKind kind, bool needs_lba, std::uint32_t sectors,
                                  std::uint32_t options) {
    const KindRow& row = Props(kind);
    return row.type_for ? row.type_for(needs_lba, sectors, options) : 0;
}

std::uint32_t LabelLength(FileSystemKind kind) { return Props(kind).label_length; }

bool IsUnicodeLabelKind(FileSystemKind kind) { return Props(kind).unicode_label; }

const EngineMessage* LabelRefusal(FileSystemKind kind, const std::uint8_t* label) {
    const KindRow& row = Props(kind);
    constexpr std::uint32_t kLabelBytes = sizeof FormatParameters{}.label;
    // The cap keeps label + length within the buffer. A kind without labels, or an unknown one,
    // gets 0 here, so just an all-zero label passes.
    const std::uint32_t length = std::min(row.label_length, kLabelBytes);
    const std::uint8_t* end = label + kLabelBytes;
    auto zero = [](std::uint8_t c) { return c == 0; };
    if (!std::all_of(label + length, end, zero)) {
        return length ? DetailedMessage(msg::UnableToSetLabel,
                                        "longer than the file system's " + std::to_string(length) + " bytes")
                      : DetailedMessage(msg::UnableToSetLabel, "the file system has no label");
    }
    // What follows a zero character is lost: the label would read back cut.
    const std::uint32_t unit = row.unicode_label ? 2 : 1;
    // Steps by whole characters: in UTF-16 the bytes 41 00 are a letter, and it takes a pair 00 00
    // to end the label. With one-byte characters, A B 0 C is refused at offset 2, while A B 0 0
    // passes.
    for (std::uint32_t at = 0; at < length; at += unit) {
        if (!std::all_of(label + at, label + at + unit, zero)) continue;
        if (!std::all_of(label + at, label + length, zero))
            return DetailedMessage(msg::UnableToSetLabel, "a zero character inside the label");
        break;
    }
    // Asked last, since label_fault counts on a label that fits and has nothing after its first
    // zero character.
    const char* fault = row.label_fault ? row.label_fault(label) : nullptr;
    return fault ? DetailedMessage(msg::UnableToSetLabel, fault) : nullptr;
}
bool IsFileSystemKind(FileSystemKind kind) { return Props(kind).file_system; }

bool TypeMatchesKind(FileSystemKind kind, std::uint8_t type) {
    if (!g_engine_enabled) return false;
    const KindRow& row = Props(kind);
    return row.carries_type && row.carries_type(type);
}

bool IsFatKind(FileSystemKind kind) { return Props(kind).fat; }
bool IsOemLabelKind(FileSystemKind kind) { return Props(kind).oem_label; }
bool IsExtNtfsOrFatKind(FileSystemKind kind) { return IsExtKind(kind) || IsWindowsKind(kind); }
bool IsWindowsKind(FileSystemKind kind) { return Props(kind).ntfs || Props(kind).fat; }
bool IsExtKind(FileSystemKind kind) { return Props(kind).ext; }
bool IsReiserOrWindowsKind(FileSystemKind kind) { return Props(kind).reiserfs || IsWindowsKind(kind); }
bool IsLinuxNativeKind(FileSystemKind kind) { return Props(kind).reiserfs || Props(kind).ext; }
bool IsJournalingKind(FileSystemKind kind) { return Props(kind).journaling; }
bool IsExtOrNtfsKind(FileSystemKind kind) { return Props(kind).ext || Props(kind).ntfs; }
bool IsTreeOrExtOrNtfsKind(FileSystemKind kind) { return Props(kind).reiserfs || IsExtOrNtfsKind(kind); }

}  // namespace resizer
