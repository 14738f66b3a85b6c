/*
 * Builds two kinds of content for a new volume: the attribute definition table and security
 * descriptors. BuildAttrDef copies a constant table into fixed-size little-endian entries in the
 * caller's buffer, while SecurityDescriptor grows a byte vector front to back: header, access
 * list, owner SID, group SID. Sizes and offsets that depend on later parts are left zero at first
 * and patched once those parts have been appended.
 */
#include "resizer/ntfs/ntfs_system_files.h"

#include "resizer/ntfs/le_field.h"

namespace resizer::ntfs {

namespace {

struct AttrDefEntry {
    uint8_t name[128];  // UTF-16
    le32 type;
    le32 display_rule;
    le32 collation_rule;
    le32 flags;
    le64 minimum_size;
    le64 maximum_size;
};
static_assert(sizeof(AttrDefEntry) == kAttrDefEntryBytes);

constexpr uint64_t kNoLimit = ~uint64_t{0};

// Flags: 0x02 indexed, 0x40 always resident, 0x80 may be non-resident.
struct Definition {
    const char* name;
    uint32_t type;
    uint32_t flags;
    uint64_t minimum;
    uint64_t maximum;
};
// Rows are written in this order, ascending by type. The array size is fixed, so a missing row
// would still compile as a zeroed one, and BuildAttrDef would then read through its null name.
constexpr Definition kDefinitions[kAttrDefEntries] = {
    {"$STANDARD_INFORMATION", 0x10, 0x40, 48, 48},
    {"$ATTRIBUTE_LIST", 0x20, 0x80, 0, kNoLimit},
    {"$FILE_NAME", 0x30, 0x42, 68, 578},
    {"$VOLUME_VERSION", 0x40, 0x40, 8, 8},
    {"$SECURITY_DESCRIPTOR", 0x50, 0x80, 0, kNoLimit},
    {"$VOLUME_NAME", 0x60, 0x40, 2, 256},
    {"$VOLUME_INFORMATION", 0x70, 0x40, 12, 12},
    {"$DATA", 0x80, 0, 0, kNoLimit},
    {"$INDEX_ROOT", 0x90, 0x40, 0, kNoLimit},
    {"$INDEX_ALLOCATION", 0xA0, 0x80, 0, kNoLimit},
    {"$BITMAP", 0xB0, 0x80, 0, kNoLimit},
    {"$SYMBOLIC_LINK", 0xC0, 0x80, 0, kNoLimit},
    {"$EA_INFORMATION", 0xD0, 0x40, 8, 8},
    {"$EA", 0xE0, 0, 0, 65536},
};

struct SecurityHeader {
    uint8_t revision;
    uint8_t reserved;
    le16 control;
    le32 owner;
    le32 group;
    le32 sacl;
    le32 dacl;
};
static_assert(sizeof(SecurityHeader) == 20);

constexpr uint16_t kSelfRelative = 0x8000;
constexpr uint16_t kDaclPresent = 0x0004;

// A SID: authority and sub-authorities.
struct Sid {
    uint8_t authority;
    std::vector<uint32_t> sub;
};
const Sid kLocalSystem{5, {18}};
const Sid kAdministrators{5, {32, 544}};
const Sid kEveryone{1, {0}};

// Appends 8 bytes plus 4 per sub-authority. Only the last of the six authority bytes is ever set,
// and the sub-authorities go out low byte first: kAdministrators becomes 01 02 00 00 00 00 00 05
// 20 00 00 00 20 02 00 00.
void PutSid(std::vector<uint8_t>& out, const Sid& sid) {
    out.push_back(1);
    out.push_back(static_cast<uint8_t>(sid.sub.size()));
    for (int i = 0; i < 5; ++i) out.push_back(0);
    out.push_back(sid.authority);
    for (uint32_t s : sid.sub)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(s >> (8 * i)));
}

struct Ace {
    uint8_t flags;
    uint32_t mask;
    const Sid* sid;
};

// Overwrites two bytes that must already exist, since indexing does not grow the vector.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

// The buffer must arrive zeroed because the high byte of each UTF-16 character, the rest of the
// name and both rule fields are not written here.
void BuildAttrDef(uint8_t* out) {
    for (uint32_t i = 0; i < kAttrDefEntries; ++i) {
        const Definition& d = kDefinitions[i];
        auto* entry = RecordAt<AttrDefEntry>(out, i * kAttrDefEntryBytes);
        for (uint32_t k = 0; d.name[k] != 0; ++k) entry->name[2 * k] = static_cast<uint8_t>(d.name[k]);
        entry->type = d.type;
        entry->flags = d.flags;
        entry->minimum_size = d.minimum;
        entry->maximum_size = d.maximum;
    }
}

std::vector<uint8_t> SecurityDescriptor(Security kind) {
    std::vector<Ace> aces;
    switch (kind) {
    case Security::SystemFile:
        aces = {{0, 0x00120089, &kLocalSystem}, {0, 0x00120089, &kAdministrators}};
        break;
    case Security::WritableFile:
        aces = {{0, 0x0012019F, &kLocalSystem}, {0, 0x0012019F, &kAdministrators}};
        break;
    case Security::RootDirectory:
        // Object and container inherit: new files and directories get it too.
        aces = {{0x03, 0x001F01FF, &kEveryone}};
        break;
    }
    // The header, then the access list: revision 2, its size, the entry count.
    const size_t acl = sizeof(SecurityHeader);
    std::vector<uint8_t> out(acl + 8, 0);
    out[acl] = 2;
    for (const Ace& ace : aces) {
        const size_t at = out.size();
        // The entry's size stays 0 until its SID, whose length varies, has been appended.
        out.insert(out.end(), {0, ace.flags, 0, 0});  // access allowed
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(ace.mask >> (8 * i)));
        PutSid(out, *ace.sid);
        Put16(out, at + 2, static_cast<uint16_t>(out.size() - at));
    }
    Put16(out, acl + 2, static_cast<uint16_t>(out.size() - acl));
    Put16(out, acl + 4, static_cast<uint16_t>(aces.size()));
    const size_t owner = out.size();
    PutSid(out, kAdministrators);
    const size_t group = out.size();
    PutSid(out, kAdministrators);

    // Taken after the last append, because growing the vector may move its bytes. The sacl offset
    // stays 0, meaning there is no such list.
    auto* header = RecordAt<SecurityHeader>(out.data(), 0);
    header->revision = 1;
    header->control = kSelfRelative | kDaclPresent;
    header->owner = static_cast<uint32_t>(owner);
    header->group = static_cast<uint32_t>(group);
    header->dacl = static_cast<uint32_t>(acl);
    return out;
}

}  // namespace resizer::ntfs
