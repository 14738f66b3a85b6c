// On-disk records of ext2 and ext3 volumes (static and dynamic revisions).
// Every multi-byte field is little-endian on disk; the field types below keep
// the bytes as they are and convert on access, so a record can be copied from
// any offset of a buffer without alignment concerns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/le_field.h"
#include "base/little_endian.h"

namespace resizer::ext2 {

using U16le = LittleEndian<uint16_t>;
using U32le = LittleEndian<uint32_t>;

inline constexpr uint16_t kSuperMagic = 0xEF53;
inline constexpr uint32_t kSuperblockOffset = 1024;  // bytes from the volume start, whatever the block size
inline constexpr uint32_t kSuperblockSize = 1024;
inline constexpr uint32_t kInodeSize = 128;
inline constexpr uint32_t kGroupDescSize = 32;
inline constexpr uint32_t kDirectPointers = 12;
inline constexpr uint32_t kBlockPointers = 15;
inline constexpr uint32_t kFirstInodeRev0 = 11;
inline constexpr uint32_t kMaxLinks = 32000;
inline constexpr uint32_t kJournalBackupWords = 17;
inline constexpr uint8_t kJournalBackupBlocks = 1;
inline constexpr uint32_t kRootIndex = 1;     // inode 2
inline constexpr uint32_t kJournalIndex = 7;  // inode 8

// Feature words of the superblock.
inline constexpr uint32_t kCompatHasJournal = 0x4;
inline constexpr uint32_t kCompatExtAttr = 0x8;
inline constexpr uint32_t kIncompatFiletype = 0x2;
inline constexpr uint32_t kIncompatRecover = 0x4;
inline constexpr uint32_t kIncompatJournalDev = 0x8;
inline constexpr uint32_t kRoCompatSparseSuper = 0x1;
inline constexpr uint32_t kRoCompatLargeFile = 0x2;

// Option bits as the partition descriptor carries them.
inline constexpr uint32_t kOptSparseSuper = 0x02;
inline constexpr uint32_t kOptFiletype = 0x04;
inline constexpr uint32_t kOptLargeFile = 0x08;
inline constexpr uint32_t kOptExtAttr = 0x10;

// File types in the top four bits of an inode's mode.
inline constexpr uint16_t kTypeFifo = 0x1;
inline constexpr uint16_t kTypeCharDev = 0x2;
inline constexpr uint16_t kTypeDir = 0x4;
inline constexpr uint16_t kTypeBlockDev = 0x6;
inline constexpr uint16_t kTypeRegular = 0x8;
inline constexpr uint16_t kTypeSymlink = 0xA;
inline constexpr uint16_t kTypeSocket = 0xC;

inline constexpr uint32_t kAttrMagic = 0xEA020000;
inline constexpr uint32_t kAttrHeaderSize = 32;

struct Superblock {
    U32le inodes_count;        // 0x00
    U32le blocks_count;        // 0x04
    U32le reserved_blocks;     // 0x08
    U32le free_blocks;         // 0x0C
    U32le free_inodes;         // 0x10
    U32le first_data_block;    // 0x14
    U32le log_block_size;      // 0x18
    U32le log_frag_size;       // 0x1C
    U32le blocks_per_group;    // 0x20
    U32le frags_per_group;     // 0x24
    U32le inodes_per_group;    // 0x28
    U32le mount_time;          // 0x2C
    U32le write_time;          // 0x30
    U16le mount_count;         // 0x34
    U16le max_mount_count;     // 0x36
    U16le magic;               // 0x38
    U16le state;               // 0x3A
    U16le errors;              // 0x3C
    U16le minor_revision;      // 0x3E
    U32le last_check;          // 0x40
    U32le check_interval;      // 0x44
    U32le creator_os;          // 0x48
    U32le revision;            // 0x4C
    U16le reserved_uid;        // 0x50
    U16le reserved_gid;        // 0x52
    U32le first_inode;         // 0x54
    U16le inode_size;          // 0x58
    U16le group_number;        // 0x5A
    U32le feature_compat;      // 0x5C
    U32le feature_incompat;    // 0x60
    U32le feature_ro_compat;   // 0x64
    uint8_t uuid[16];          // 0x68
    uint8_t volume_name[16];   // 0x78
    uint8_t last_mounted[64];  // 0x88
    U32le algorithm_bitmap;    // 0xC8
    uint8_t prealloc_blocks;   // 0xCC
    uint8_t prealloc_dir_blocks;
    U16le reserved_gdt_blocks;    // 0xCE
    uint8_t journal_uuid[16];     // 0xD0
    U32le journal_inode;          // 0xE0
    U32le journal_device;         // 0xE4
    U32le last_orphan;            // 0xE8
    uint8_t hash_seed[16];        // 0xEC
    uint8_t def_hash_version;     // 0xFC
    uint8_t journal_backup_type;  // 0xFD: kJournalBackupBlocks when journal_blocks holds a copy
    U16le desc_size;              // 0xFE
    U32le default_mount_opts;     // 0x100
    U32le first_meta_bg;          // 0x104
    U32le mkfs_time;              // 0x108
    // A copy of the journal inode's 15 block pointers, its high size word and
    // its size, for a checker to rebuild a damaged journal inode from.
    U32le journal_blocks[kJournalBackupWords];  // 0x10C
    uint8_t rest[1024 - 0x150];
};
static_assert(sizeof(Superblock) == 1024);
static_assert(offsetof(Superblock, journal_uuid) == 0xD0);
static_assert(offsetof(Superblock, journal_backup_type) == 0xFD);
static_assert(offsetof(Superblock, journal_blocks) == 0x10C);
static_assert(offsetof(Superblock, volume_name) == 0x78);
static_assert(offsetof(Superblock, journal_inode) == 0xE0);

struct GroupDesc {
    U32le block_bitmap;
    U32le inode_bitmap;
    U32le inode_table;
    U16le free_blocks;
    U16le free_inodes;
    U16le used_dirs;
    uint8_t rest[14];
};
static_assert(sizeof(GroupDesc) == kGroupDescSize);

struct Inode {
    U16le mode;                   // 0x00
    U16le uid;                    // 0x02
    U32le size;                   // 0x04
    U32le atime;                  // 0x08
    U32le ctime;                  // 0x0C
    U32le mtime;                  // 0x10
    U32le dtime;                  // 0x14
    U16le gid;                    // 0x18
    U16le links_count;            // 0x1A
    U32le sectors;                // 0x1C: 512-byte units, attribute block included
    U32le flags;                  // 0x20
    U32le os_1;                   // 0x24
    U32le block[kBlockPointers];  // 0x28
    U32le generation;             // 0x64
    U32le attr_block;             // 0x68
    U32le size_high;              // 0x6C
    U32le fragment_address;       // 0x70
    uint8_t fragment_number;      // 0x74
    uint8_t fragment_size;        // 0x75
    uint8_t os_2[10];
    uint16_t type() const { return uint16_t(mode.get() >> 12); }
    uint64_t size64() const { return uint64_t(size_high.get()) << 32 | size.get(); }
};
static_assert(sizeof(Inode) == kInodeSize);
static_assert(offsetof(Inode, block) == 0x28);
static_assert(offsetof(Inode, attr_block) == 0x68);
static_assert(offsetof(Inode, fragment_number) == 0x74);

struct DirEntryHeader {
    U32le inode;
    U16le record_length;
    uint8_t name_length;
    uint8_t file_type;  // or the high byte of the name length on volumes without the file-type option
};
static_assert(sizeof(DirEntryHeader) == 8);

struct AttrHeader {
    U32le magic;
    U32le refcount;
    U32le blocks;
    U32le hash;
    uint8_t reserved[16];
};
static_assert(sizeof(AttrHeader) == kAttrHeaderSize);

struct AttrEntry {
    uint8_t name_length;
    uint8_t name_index;
    U16le value_offset;
    U32le value_block;
    U32le value_size;
    U32le hash;
};
static_assert(sizeof(AttrEntry) == 16);

// The journal's own superblock (version 2), the journal's first block. Its
// fields are big-endian, unlike everything else of the volume.
struct U32be {
    uint8_t b[4];
    uint32_t get() const { return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]; }
    void set(uint32_t v) {
        b[0] = uint8_t(v >> 24);
        b[1] = uint8_t(v >> 16);
        b[2] = uint8_t(v >> 8);
        b[3] = uint8_t(v);
    }
};

inline constexpr uint32_t kJournalMagic = 0xC03B3998;
inline constexpr uint32_t kJournalSuperblockV2 = 4;

struct JournalSuperblock {
    U32be magic;           // 0x00
    U32be block_type;      // 0x04
    U32be sequence;        // 0x08
    U32be block_size;      // 0x0C
    U32be max_length;      // 0x10
    U32be first;           // 0x14
    U32be first_sequence;  // 0x18
    U32be start;           // 0x1C: 0 for an empty journal
    U32be error;           // 0x20
    U32be feature_compat;  // 0x24
    U32be feature_incompat;
    U32be feature_ro_compat;
    uint8_t uuid[16];  // 0x30
    U32be users;       // 0x40
    uint8_t rest[1024 - 0x44];
};
static_assert(sizeof(JournalSuperblock) == 1024);
static_assert(offsetof(JournalSuperblock, uuid) == 0x30);
static_assert(offsetof(JournalSuperblock, users) == 0x40);

static_assert(std::is_trivially_copyable_v<Superblock> && alignof(Superblock) == 1);
static_assert(alignof(Inode) == 1 && alignof(GroupDesc) == 1 && alignof(AttrEntry) == 1);

// Copies a record out of (or into) a byte buffer at any offset.
template <class T>
T load(const uint8_t* at) {
    T t;
    std::memcpy(&t, at, sizeof t);
    return t;
}
template <class T>
void store(uint8_t* at, const T& t) {
    std::memcpy(at, &t, sizeof t);
}

}  // namespace resizer::ext2
