#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "resizer/generic/cancel_flag.h"

class simpledisk;

namespace resizer {

struct EngineMessage;

// File-system kinds (signed 32-bit numbers across the engine's border). What
// the engine knows of each is its row of the kind table (kinds.h).
using FileSystemKind = std::int32_t;
enum : FileSystemKind {
    kKindNone = 0,
    kKindReiserFS = 1,
    kKindExt3 = 2,
    kKindExt2 = 3,
    kKindNTFS = 4,
    kKindFAT16 = 5,  // FAT12 when the descriptor's options carry kOptionFat12
    kKindFAT32 = 6,
    kKindSwap = 7,
    kKindCount = 9,  // entries of the factory table; kind 8 stays empty
};

// Bits of PartitionDescriptor::options (and FormatParameters::ext2_options).
enum : std::uint32_t {
    // A kind-5 volume with fewer than kFat12ClusterLimit clusters: its FAT
    // has 12-bit entries. 4085 clusters or more is FAT16, as every other
    // reader of the format decides.
    kOptionFat12 = 0x01,
    kOptionExt2SparseSuper = 0x02,
    kOptionExt2Filetype = 0x04,
    kOptionExt2LargeFile = 0x08,
    kOptionExt2ExtAttr = 0x10,
    kOptionReiser35 = 0x20,  // ReiserFS in the 3.5 format
};

// A FAT with fewer clusters than this is FAT12 (at most 4084 clusters).
inline constexpr std::uint32_t kFat12ClusterLimit = 4085;

// Progress callback: (sectors done, sectors in total).
using ProgressFn = void (*)(std::uint32_t done, std::uint32_t total);

// Where a file system lies and every figure the engine knows of it. A plain
// value: copied byte for byte, zeroed by its constructor. "Sectors" are of
// sector_size bytes; "blocks" are the file system's allocation units.
struct PartitionDescriptor {
    PartitionDescriptor() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

    simpledisk* drive;             // carries every sector of the file system
    std::uint32_t sector_size;     // 0: take it from the drive
    std::uint32_t begin;           // first sector on the drive
    std::uint32_t size;            // sectors in the partition
    std::uint32_t boot_copies[4];  // absolute sectors of boot records that follow the data; 0 none
    CancelFlag* cancel;            // cancel request polled after every transfer; null never
    FileSystemKind fs;
    std::uint8_t detect;           // fs is a guess: try the other kinds when it does not open
    const EngineMessage* message;  // failure of the last analysis; null none
    std::uint32_t fs_warnings;
    std::uint32_t fs_size;  // sectors the file system covers: the bound of all I/O
    std::uint32_t block;    // sectors per block
    std::uint32_t blocks;
    std::uint32_t blocks_free;
    std::uint32_t boot;     // sectors of the boot or reserved area
    std::uint32_t options;  // kOption* bits
    std::uint32_t fat;      // sectors per FAT
    std::uint8_t fats;
    std::uint32_t root_entries;  // root directory in sectors (entries / 16)
    std::uint32_t root_used;
    std::uint32_t inode;  // bytes per inode or file record
    std::uint32_t inodes;
    std::uint32_t inode_bytes;  // bytes of disk per inode
    std::uint8_t label[64];     // in the kind's encoding, zero-padded
    std::uint8_t sernum[16];
    std::uint8_t check;    // figures from a full check or a volume the engine made
    std::uint64_t useful;  // bytes of file data counted by the last full check
    std::uint32_t blocks_bad;
    std::uint32_t inodes_free;
    std::uint32_t files;
    std::uint32_t dirs;
    std::uint32_t links_hard;
    std::uint32_t links_sym;
    std::uint32_t devs_blk;
    std::uint32_t devs_char;
    std::uint32_t sockets;
    std::uint32_t fifos;
    std::uint32_t journal;
    std::uint32_t safe_shrink_size;
    std::uint32_t kind_private[8];  // read back only by the processor of the kind
    std::uint8_t fat_byte;
    std::uint8_t align;  // sectors from the data area's start to a block boundary
};

// What file system is to be made. A plain value like the descriptor.
struct FormatParameters {
    FormatParameters() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

    FileSystemKind kind;  // 0: raw sectors
    std::uint8_t block;   // sectors per block wanted; 0 the processor chooses
    std::uint16_t boot;   // sectors of the boot or reserved area; 0 default
    std::uint8_t fats;
    std::uint16_t root_entries;  // FAT16 root directory in sectors (entries / 16)
    std::uint8_t block128;       // 128-sector blocks may be chosen
    std::uint32_t inode_bytes;
    std::uint32_t ext2_options;
    std::uint32_t ext2_options_mask;  // which ext2_options bits were given
    std::uint8_t nofit;
    std::uint8_t minimal;       // the smallest file system that holds the source
    std::uint8_t new_identity;  // a second file system beside its source: fresh serial
    std::uint8_t label_given;
    std::uint8_t label[64];
    std::uint32_t hidden_base;  // hidden sectors of a boot record = begin - hidden_base
    std::uint8_t keep_boot;     // a fix-up leaves the boot record alone
    ProgressFn progress;        // null: none
};

static_assert(std::is_trivially_copyable_v<PartitionDescriptor>);
static_assert(std::is_trivially_copyable_v<FormatParameters>);
static_assert(std::is_same_v<decltype(PartitionDescriptor::useful), std::uint64_t>);

}  // namespace resizer
