/*
 * Defines the engine's message records and the ways to reach them. Fixed records are constants
 * whose addresses serve as their identity, and the user-facing ones are also listed in a table
 * that MessageForCode searches by code. DetailedMessage adds records at run time, kept in a list
 * shared by all callers and guarded by a spinning flag, so its results can be used and compared
 * like the fixed ones.
 */
#include "resizer/library/messages.h"

#include <atomic>
#include <list>
#include <utility>

#include <array>

namespace resizer::msg {

// The extern declarations in the header give these const objects external linkage; without them
// each would be local to this file and other units would fail to link.
const EngineMessage UnhandledException{1, "Internal error: unhandled exception"};
const EngineMessage NotEnoughMemory{2, "Not enough memory"};
// Same code and text as NotEnoughMemory, but a record of its own, so the address still tells the
// two apart. A lookup by code 2 does not return this one.
const EngineMessage ArrayTooLarge{2, "Not enough memory"};
const EngineMessage ReadError{3, "Read error"};
const EngineMessage WriteError{4, "Write error"};
const EngineMessage InvalidFormat{5, "Invalid format"};
const EngineMessage InvalidPartitionSize{6, "Invalid partition size"};
const EngineMessage FormatImpossible{7, "Format impossible"};
const EngineMessage ResizeImpossible{8, "Resize impossible"};
const EngineMessage UnableToSetLabel{9, "Unable to set volume label"};
const EngineMessage UnsupportedVersion{10, "Unsupported FS version"};
const EngineMessage FatCorrupted{11, "FAT corrupted"};
const EngineMessage DirectoryCorrupted{14, "Directory corrupted"};
const EngineMessage InvalidFileSize{15, "Invalid file size"};
const EngineMessage GroupDescriptorCorrupted{17, "Group descriptor corrupted"};
const EngineMessage InodeCorrupted{18, "I-node corrupted"};
const EngineMessage InconsistentLinkCount{19, "Inconsistent link count"};
const EngineMessage InvalidBlockList{20, "Invalid block list"};
const EngineMessage BlockBitmapCorrupted{22, "Block bitmap corrupted"};
const EngineMessage InodeBitmapCorrupted{23, "I-node bitmap corrupted"};
const EngineMessage MftBitmapCorrupted{24, "MFT bitmap corrupted"};
const EngineMessage FileRecordCorrupted{25, "File record corrupted"};
const EngineMessage InvalidFileReference{26, "Invalid file reference"};
const EngineMessage AttributeListCorrupted{27, "Attribute list corrupted"};
const EngineMessage RunlistCorrupted{28, "Runlist corrupted"};
const EngineMessage NodeCorrupted{29, "Node corrupted"};
const EngineMessage UnfinishedTransactions{30, "Journal contains unfinished transactions"};
const EngineMessage UnsupportedImageVersion{31, "Unsupported image version"};
const EngineMessage ImageCorrupted{32, "Image corrupted"};
const EngineMessage SnapshotFailed{33, "Unable to create volume snapshot"};
const EngineMessage Canceled{34, "Operation canceled by user"};

// The internal errors all carry code 1, so they differ by text and address alone. Their texts are
// put together at compile time, and reporting one allocates no memory for its message.
const EngineMessage ReadOutsidePartition = InternalError<"attempt to read outside partition", "generic/fs">();
const EngineMessage WriteOutsidePartition =
    InternalError<"attempt to write outside partition", "generic/fs">();
const EngineMessage InvalidPartitionInfo = InternalError<"invalid partition information", "generic/fs">();
const EngineMessage SectorSizeNotSpecified = InternalError<"sector size not specified", "generic/fs">();
const EngineMessage SectorSizeMismatch = InternalError<"sector size does not match", "generic/fs">();
const EngineMessage SnapshotNotSupported =
    InternalError<"VistrelAPI is not supported for this filesystem", "generic/fs">();
const EngineMessage NotSnapshotSource = InternalError<"drive is not a snapshot source", "generic/fs">();

const EngineMessage SourceDriveNotSpecified = InternalError<"source drive not specified", "generic/iface">();
const EngineMessage DestinationDriveNotSpecified =
    InternalError<"destination drive not specified", "generic/iface">();
const EngineMessage SnapshotDriveNotSpecified =
    InternalError<"snapshot drive not specified", "generic/iface">();
const EngineMessage BackupUnchecked =
    InternalError<"unable to backup unchecked filesystem", "generic/iface">();
const EngineMessage InvalidBitmapSize = InternalError<"invalid bitmap size", "generic/iface">();
const EngineMessage InconsistentAlignment = InternalError<"inconsistent data alignment", "generic/iface">();
const EngineMessage UnexpectedResizeRequired =
    InternalError<"unexpected ResizeRequired exception", "generic/iface">();
const EngineMessage SourceNotOpened = InternalError<"source not opened", "generic/iface">();
const EngineMessage MissingArgument = InternalError<"missing engine call argument", "generic/iface">();

// Shares its wording with InvalidPartitionInfo; the unit at the end of the text shows which of the
// two was raised.
const EngineMessage NoFsInvalidPartitionInfo =
    InternalError<"invalid partition information", "fsnone/fs_none">();

const EngineMessage ArrayGetIndex = InternalError<"invalid array index to get", "library/array">();
const EngineMessage ArrayGetEmpty =
    InternalError<"attempt to get element from empty array", "library/array">();
const EngineMessage ArraySetIndex = InternalError<"invalid array index to set", "library/array">();
const EngineMessage ArraySetEmpty = InternalError<"attempt to set element in empty array", "library/array">();
const EngineMessage ArraySetValue = InternalError<"invalid array value to set", "library/array">();

// Reads "Internal error: invalid bitmap index in library/bitmap" with the '/' separator: 16 + 20 +
// 4 + 14 characters and the final zero.
const EngineMessage BitmapIndex = InternalError<"invalid bitmap index", "library/bitmap">();

}  // namespace resizer::msg

namespace resizer {

namespace {
// Codes 2 to 34 without the four unused ones make 29 entries. The count must follow the list: one
// entry too many does not compile, but one too few leaves a null pointer at the end, which
// MessageForCode would dereference.
constexpr std::array<const EngineMessage*, 29> kUserMessages{
    &msg::NotEnoughMemory,
    &msg::ReadError,
    &msg::WriteError,
    &msg::InvalidFormat,
    &msg::InvalidPartitionSize,
    &msg::FormatImpossible,
    &msg::ResizeImpossible,
    &msg::UnableToSetLabel,
    &msg::UnsupportedVersion,
    &msg::FatCorrupted,
    &msg::DirectoryCorrupted,
    &msg::InvalidFileSize,
    &msg::GroupDescriptorCorrupted,
    &msg::InodeCorrupted,
    &msg::InconsistentLinkCount,
    &msg::InvalidBlockList,
    &msg::BlockBitmapCorrupted,
    &msg::InodeBitmapCorrupted,
    &msg::MftBitmapCorrupted,
    &msg::FileRecordCorrupted,
    &msg::InvalidFileReference,
    &msg::AttributeListCorrupted,
    &msg::RunlistCorrupted,
    &msg::NodeCorrupted,
    &msg::UnfinishedTransactions,
    &msg::UnsupportedImageVersion,
    &msg::ImageCorrupted,
    &msg::SnapshotFailed,
    &msg::Canceled,
};
}  // namespace

std::span<const EngineMessage* const> UserMessages() { return kUserMessages; }

const EngineMessage* MessageForCode(std::uint8_t code) {
    // Code 1 is not in the table because many records share it; the general one answers for them,
    // so the specific text cannot be recovered from the code.
    if (code == 1) return &msg::UnhandledException;
    for (const EngineMessage* m : UserMessages())
        if (m->code == code) return m;
    return nullptr;
}

// With FatCorrupted and the detail "x" the result has code 11 and the text "FAT corrupted: x". The
// first call with a text stores a record, and later calls find it again.
const EngineMessage* DetailedMessage(const EngineMessage& base, const std::string& detail) {
    // Held only for the short walk of the list; a flag rather than a mutex,
    // so that the engine needs no thread library where it runs on one
    // thread (NT).
    static std::atomic_flag busy = ATOMIC_FLAG_INIT;
    // A list: its elements never move, and the texts they point at stay.
    static std::list<std::pair<std::string, EngineMessage>> records;
    // Built before the flag is taken, which keeps this allocation out of the time other threads
    // spin.
    const std::string text = std::string(base.text) + ": " + detail;
    struct Hold {
        std::atomic_flag& flag;
        explicit Hold(std::atomic_flag& f) : flag(f) {
            // Acquire here pairs with the release in the destructor, so a new holder sees the
            // records added by the last one. The destructor also frees the flag when emplace_back
            // throws. The flag is not recursive: taking it twice on one thread would spin forever.
            while (flag.test_and_set(std::memory_order_acquire)) {
            }
        }
        ~Hold() { flag.clear(std::memory_order_release); }
    } hold(busy);
    // Code and text must both match, so equal texts under two codes get separate records.
    for (const auto& [t, m] : records)
        if (m.code == base.code && t == text) return &m;
    // The record goes in with a null text, because the string it must point at exists only once it
    // is in the list; the flag is still held, so no other caller sees the null.
    records.emplace_back(text, EngineMessage{base.code, nullptr});
    // The pointer comes from the stored string, not from the local one, which dies on return.
    records.back().second.text = records.back().first.c_str();
    return &records.back().second;
}

}  // namespace resizer
