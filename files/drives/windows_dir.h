#pragma once
#include "files/layer/dir.h"

#include <cstdint>
#include <string>

// Thrown by value when a path component names a reserved device.
enum file_error : std::uint32_t {
    file_error_reserved_name = 10,
};

// A read/write directory whose path is written the PC way: drive letters,
// '\' as separator, shares as \\host\share. It owns that syntax; a subclass
// maps the canonical paths onto its directories. Canonical paths: the empty
// text (the level above the drive letters), "X:\" then components each ended
// by '\', "\\" then components (host and share first), or "\\?\" then
// components.
class windows_dir : public rio_dir {
public:
    class root_iterator;

    using rio_dir::open_dir;
    // Opens what precedes the last ':', '/' or '\' ("C:file" opens "C:").
    rio_dir* open_parent(const char16_t*& path) override;
    const char16_t* path() override { return wide_path.c_str(); }

protected:
    // Combines wide_path with a typed path. False, leaving result alone, for
    // a path it refuses; throws file_error_reserved_name for a device name.
    // A subclass must catch that in every directory operation and record the
    // operation's own error code: no operation lets it out.
    bool resolve(std::u16string& result, const char16_t* path) const;
    // At the drive level: a letter and ':'. Below it: no unit 1..31 and none
    // of " * / : < > ? \ | and something other than spaces and dots.
    bool valid_name(const char16_t* name) const;

    std::u16string wide_path;
};

// The level above the drive letters as one entry: an empty name, kind 16,
// no sizes, no identifier; next records nothing.
class windows_dir::root_iterator : public i_dir::iterator {
public:
    void next() override {}
    i_dir::identifier* identifier() override { return nullptr; }
    const char16_t* name() override { return u""; }
    std::uint64_t size() override { return 0; }
    std::uint64_t allocated() override { return 0; }
    std::uint32_t kind() override { return ek_drive_root; }
};
