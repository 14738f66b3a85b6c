#pragma once
// The drive letters the system keeps for volumes, in ROOT/mounted-devices.txt:
// one line per letter, "C 0x1B2C3D4E 2048": the letter, the signature of
// the volume's disk and the volume's first sector. An entry keeps its
// letter reserved even while no volume matches it.

#include "platform/nt/nt_api.h"

#include <string>
#include <vector>

namespace kortvel {

struct mount_entry {
    char letter;
    ULONG signature;
    ULONGLONG start;
};

class mount_database {
public:
    // A missing file is an empty database; a malformed line is an error.
    bool load(const std::string& path, std::string& error);
    bool save() const;

    // The letter of {signature, start}, or 0.
    char letter_of(ULONG signature, ULONGLONG start) const;
    bool reserved(char letter) const;
    // Gives the letter to {signature, start}: the letter's old entry and
    // the place's old letter are dropped. Letter 0 only drops.
    void assign(char letter, ULONG signature, ULONGLONG start);

    const std::vector<mount_entry>& entries() const { return entries_; }

private:
    std::string path_;
    std::vector<mount_entry> entries_;
};

}  // namespace kortvel
