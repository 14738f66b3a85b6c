#pragma once
#include <cstdint>
#include <vector>

// Contents of the system files a new NTFS volume starts with.
namespace resizer::ntfs {

// Bytes of $AttrDef: 14 definitions of 160 bytes, the rest zero.
constexpr uint32_t kAttrDefBytes = 36000;
constexpr uint32_t kAttrDefEntryBytes = 160;
constexpr uint32_t kAttrDefEntries = 14;

// Writes the attribute definitions into out (kAttrDefBytes, zeroed by the caller).
void BuildAttrDef(uint8_t* out);

// Self-relative security descriptors, owned by the Administrators group.
enum class Security {
    SystemFile,     // read access for the system and the administrators
    WritableFile,   // read and write access for both
    RootDirectory,  // full access for everyone, inherited
};
std::vector<uint8_t> SecurityDescriptor(Security kind);

}  // namespace resizer::ntfs
