#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace resizer {

// One engine message: a code byte and its English text. Every failure of the
// engine carries a pointer to one of these static records; callers compare
// codes, and the cancel request is also recognised by the record's address.
struct EngineMessage {
    std::uint8_t code;
    const char* text;
};

// Directory separator of the unit paths in internal-error texts: the NT
// build of the engine writes them as NT paths, also where it is built on
// Linux over the stand-ins of the native calls (DISKTOOLS_NT_FLAVOUR).
#if defined(_WIN32) || defined(DISKTOOLS_NT_FLAVOUR)
inline constexpr char kUnitPathSeparator = '\\';
#else
inline constexpr char kUnitPathSeparator = '/';
#endif

// A string literal usable as a template argument.
template <std::size_t N>
struct FixedText {
    char chars[N]{};
    constexpr FixedText(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
    }
    static constexpr std::size_t length = N - 1;
};

namespace detail {
template <FixedText What, FixedText Unit, char Separator>
struct InternalTextStorage {
    static constexpr std::size_t kPrefix = 16;  // "Internal error: "
    static constexpr std::size_t kSize = kPrefix + What.length + 4 + Unit.length + 1;
    static constexpr auto Build() {
        struct {
            char chars[kSize];
        } out{};
        std::size_t at = 0;
        for (char c : "Internal error: ")
            if (c) out.chars[at++] = c;
        for (std::size_t i = 0; i < What.length; ++i) out.chars[at++] = What.chars[i];
        for (char c : " in ")
            if (c) out.chars[at++] = c;
        for (std::size_t i = 0; i < Unit.length; ++i)
            out.chars[at++] = Unit.chars[i] == '/' ? Separator : Unit.chars[i];
        out.chars[at] = '\0';
        return out;
    }
    static constexpr auto kText = Build();
};
}  // namespace detail

// "Internal error: <what> in <unit>", the unit path written with the given
// separator ('/' in the unit argument stands for it). One array per text.
template <FixedText What, FixedText Unit, char Separator = kUnitPathSeparator>
constexpr const char* InternalText() {
    return detail::InternalTextStorage<What, Unit, Separator>::kText.chars;
}

// An internal-error record (code 1). Define each one once, in a .cpp file,
// so that its address is the same in every translation unit.
template <FixedText What, FixedText Unit>
constexpr EngineMessage InternalError() {
    return EngineMessage{1, InternalText<What, Unit>()};
}

namespace msg {
// Conditions a user can meet (codes 2-34; 12, 13, 16 and 21 have none).
extern const EngineMessage UnhandledException;        // 1
extern const EngineMessage NotEnoughMemory;           // 2, the allocation-failure handler
extern const EngineMessage ArrayTooLarge;             // 2, the packed-array size check
extern const EngineMessage ReadError;                 // 3
extern const EngineMessage WriteError;                // 4
extern const EngineMessage InvalidFormat;             // 5
extern const EngineMessage InvalidPartitionSize;      // 6
extern const EngineMessage FormatImpossible;          // 7
extern const EngineMessage ResizeImpossible;          // 8
extern const EngineMessage UnableToSetLabel;          // 9
extern const EngineMessage UnsupportedVersion;        // 10
extern const EngineMessage FatCorrupted;              // 11
extern const EngineMessage DirectoryCorrupted;        // 14
extern const EngineMessage InvalidFileSize;           // 15
extern const EngineMessage GroupDescriptorCorrupted;  // 17
extern const EngineMessage InodeCorrupted;            // 18
extern const EngineMessage InconsistentLinkCount;     // 19
extern const EngineMessage InvalidBlockList;          // 20
extern const EngineMessage BlockBitmapCorrupted;      // 22
extern const EngineMessage InodeBitmapCorrupted;      // 23
extern const EngineMessage MftBitmapCorrupted;        // 24
extern const EngineMessage FileRecordCorrupted;       // 25
extern const EngineMessage InvalidFileReference;      // 26
extern const EngineMessage AttributeListCorrupted;    // 27
extern const EngineMessage RunlistCorrupted;          // 28
extern const EngineMessage NodeCorrupted;             // 29
extern const EngineMessage UnfinishedTransactions;    // 30
extern const EngineMessage UnsupportedImageVersion;   // 31
extern const EngineMessage ImageCorrupted;            // 32
extern const EngineMessage SnapshotFailed;            // 33
extern const EngineMessage Canceled;                  // 34

// generic/fs
extern const EngineMessage ReadOutsidePartition;
extern const EngineMessage WriteOutsidePartition;
extern const EngineMessage InvalidPartitionInfo;
extern const EngineMessage SectorSizeNotSpecified;
extern const EngineMessage SectorSizeMismatch;
extern const EngineMessage SnapshotNotSupported;
extern const EngineMessage NotSnapshotSource;

// generic/iface
extern const EngineMessage SourceDriveNotSpecified;
extern const EngineMessage DestinationDriveNotSpecified;
extern const EngineMessage SnapshotDriveNotSpecified;
extern const EngineMessage BackupUnchecked;
extern const EngineMessage InvalidBitmapSize;
extern const EngineMessage InconsistentAlignment;
extern const EngineMessage UnexpectedResizeRequired;
extern const EngineMessage SourceNotOpened;
extern const EngineMessage MissingArgument;

// fsnone/fs_none
extern const EngineMessage NoFsInvalidPartitionInfo;

// library/array
extern const EngineMessage ArrayGetIndex;
extern const EngineMessage ArrayGetEmpty;
extern const EngineMessage ArraySetIndex;
extern const EngineMessage ArraySetEmpty;
extern const EngineMessage ArraySetValue;

// library/bitmap
extern const EngineMessage BitmapIndex;
}  // namespace msg

// The user messages by code, one record per code in ascending order
// (the allocation handler's record stands for code 2).
std::span<const EngineMessage* const> UserMessages();

// The user message of a code, or null for a code without one.
const EngineMessage* MessageForCode(std::uint8_t code);

// A message of base's code whose text says more: "<base text>: <detail>".
// Records live as long as the process, one per distinct text, so that a
// pointer to one may be kept like a pointer to a fixed message.
const EngineMessage* DetailedMessage(const EngineMessage& base, const std::string& detail);

}  // namespace resizer
