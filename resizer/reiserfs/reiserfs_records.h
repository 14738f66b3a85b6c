#pragma once
// On-disk records of ReiserFS volumes (3.5 and 3.6 formats). Every field is a
// little-endian byte array, so records have alignment 1 and can be copied to
// and from any offset of a block buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/le_field.h"

namespace resizer::reiserfs {

template <typename T>
using le = LittleEndian<T>;
using le16 = le<uint16_t>;
using le32 = le<uint32_t>;
using le64 = le<uint64_t>;

// Copies a record out of / into a byte buffer at a byte offset.
template <typename T>
T load(const uint8_t* buf, size_t off) {
    T r;
    std::memcpy(&r, buf + off, sizeof r);
    return r;
}
template <typename T>
void store(uint8_t* buf, size_t off, const T& r) {
    std::memcpy(buf + off, &r, sizeof r);
}

constexpr uint32_t kSuperblockOffset = 65536;
constexpr uint32_t kOldSuperblockOffset = 8192;
constexpr char kMagic35[] = "ReIsErFs";
constexpr char kMagic36[] = "ReIsEr2Fs";
constexpr char kMagicJr[] = "ReIsEr3Fs";
constexpr char kJournalDescMagic[] = "ReIsErLB";

// The superblock up to the object-id map of the 3.6 format; the 3.5 format
// ends after `reserved_for_journal` (76 bytes) and its map follows there.
struct Superblock {
    le32 block_count;           // 0
    le32 free_blocks;           // 4
    le32 root_block;            // 8
    le32 journal_first;         // 12
    le32 journal_dev;           // 16
    le32 journal_size;          // 20
    le32 journal_trans_max;     // 24
    le32 journal_magic;         // 28
    le32 journal_max_batch;     // 32
    le32 journal_commit_age;    // 36
    le32 journal_trans_age;     // 40
    le16 block_size;            // 44
    le16 oid_max;               // 46
    le16 oid_cur;               // 48
    le16 state;                 // 50
    char magic[10];             // 52
    le16 fs_state;              // 62
    le32 hash_code;             // 64
    le16 tree_height;           // 68
    le16 bitmap_count;          // 70
    le16 version;               // 72
    le16 reserved_for_journal;  // 74
    le32 inode_generation;      // 76
    le32 flags;                 // 80
    uint8_t uuid[16];           // 84
    char label[16];             // 100
    le16 mount_count;           // 116
    le16 max_mount_count;       // 118
    le32 last_check;            // 120
    le32 check_interval;        // 124
    uint8_t unused[76];         // 128
};
static_assert(sizeof(Superblock) == 204);
constexpr uint32_t kOidMapOffset36 = 204;
constexpr uint32_t kOidMapOffset35 = 76;
constexpr uint32_t kHashR5 = 3;

// Follows the journal's last block.
struct JournalHeader {
    le32 last_flushed;     // id of the last transaction written to its place
    le32 first_unflushed;  // block offset in the journal of the next description block
    le32 mount_id;
};
static_assert(sizeof(JournalHeader) == 12);

// Head of a transaction's description and commit blocks; the description
// block ends with kJournalDescMagic 12 bytes before the end of the block.
struct JournalBlockHead {
    le32 trans_id;
    le32 length;
    le32 mount_id;
};
static_assert(sizeof(JournalBlockHead) == 12);

struct Key {
    le32 dir_id;
    le32 object_id;
    le32 offset;  // older form: the offset; newer form: low half of a 60-bit offset
    le32 type;    // older form: the type word; newer form: offset high bits + type in the top four
};
static_assert(sizeof(Key) == 16);

struct BlockHead {
    le16 level;
    le16 item_count;
    le16 free_space;
    le16 reserved;
    Key right_key;
};
static_assert(sizeof(BlockHead) == 24);

struct ItemHead {
    Key key;
    le16 count_or_free;  // entry count of a directory item, else free space (0)
    le16 length;
    le16 location;
    le16 form;  // key form: 0 older, 1 newer
};
static_assert(sizeof(ItemHead) == 24);

struct DiskChild {
    le32 block;
    le16 size;  // bytes used in the child
    le16 reserved;
};
static_assert(sizeof(DiskChild) == 8);

struct StatData {  // newer form
    le16 mode;
    le16 attrs;
    le32 links;
    le64 size;
    le32 uid;
    le32 gid;
    le32 atime;
    le32 mtime;
    le32 ctime;
    le32 blocks;  // 512-byte units
    le32 rdev_or_generation;
};
static_assert(sizeof(StatData) == 44);

struct StatDataOld {  // older form
    le16 mode;
    le16 links;
    le16 uid;
    le16 gid;
    le32 size;
    le32 atime;
    le32 mtime;
    le32 ctime;
    le32 rdev_or_blocks;
    le32 first_direct_byte;
};
static_assert(sizeof(StatDataOld) == 32);

struct DirEntryHead {
    le32 offset;  // hash with generation; "." 1, ".." 2
    le32 dir_id;
    le32 object_id;
    le16 location;  // of the name, from the item's start
    le16 state;
};
static_assert(sizeof(DirEntryHead) == 16);
constexpr uint16_t kEntryVisible = 4;

enum ItemType : uint32_t { kStat = 0, kIndirect = 1, kDirect = 2, kDirectory = 3, kUnknown = 15 };

// Older-form type words.
constexpr uint32_t kOldStat = 0;
constexpr uint32_t kOldIndirect = 0xFFFFFFFEu;
constexpr uint32_t kOldDirect = 0xFFFFFFFFu;
constexpr uint32_t kOldDirectory = 500;

inline ItemType item_type(const ItemHead& ih) {
    uint32_t w = ih.key.type;
    if (ih.form == 1) return w >> 28 <= 3 ? static_cast<ItemType>(w >> 28) : kUnknown;
    switch (w) {
    case kOldStat: return kStat;
    case kOldIndirect: return kIndirect;
    case kOldDirect: return kDirect;
    case kOldDirectory: return kDirectory;
    default: return kUnknown;
    }
}

inline uint64_t item_offset(const ItemHead& ih) {
    if (ih.form == 1) return (static_cast<uint64_t>(ih.key.type & 0x0FFFFFFFu) << 32) | ih.key.offset;
    return ih.key.offset;
}

inline Key make_key(uint32_t dir_id, uint32_t object_id, uint64_t offset, ItemType type, bool newer) {
    static constexpr uint32_t old_words[] = {kOldStat, kOldIndirect, kOldDirect, kOldDirectory};
    Key k;
    k.dir_id = dir_id;
    k.object_id = object_id;
    k.offset = static_cast<uint32_t>(offset);
    k.type =
        newer ? (static_cast<uint32_t>(type) << 28) | static_cast<uint32_t>(offset >> 32) : old_words[type];
    return k;
}

// The r5 name hash (hash code 3); bytes count as signed characters.
inline uint32_t r5_hash(const char* name, size_t len) {
    uint32_t a = 0;
    for (size_t i = 0; i < len && name[i]; ++i) {
        int32_t c = static_cast<signed char>(name[i]);
        a += static_cast<uint32_t>(c) << 4;
        a += static_cast<uint32_t>(c >> 4);
        a *= 11;
    }
    return a;
}

}  // namespace resizer::reiserfs
