#pragma once
#include "files/layer/file.h"

#include <cstdint>

// Kind of a directory entry, or of a directory itself. Every kind above 6
// can be opened as a directory.
enum entry_kind : std::uint32_t {
    ek_file = 0,
    ek_char_device = 1,
    ek_block_device = 2,
    ek_fifo = 3,
    ek_socket = 4,
    ek_symlink = 5,
    ek_symlink_alt = 6,
    ek_directory = 7,
    ek_floppy = 8,
    ek_removable = 9,
    ek_partition = 10,
    ek_network_dir = 11,
    ek_cdrom = 12,
    ek_drive = 15,
    ek_drive_root = 16,
    ek_network = 17,
    ek_workgroup = 18,
    ek_host = 19,
    ek_share = 20,
};

// A readable directory. Names and paths are 0-terminated UTF-16 texts.
// Every directory operation overwrites the error word (0 on success). Every
// object an operation returns is new and belongs to the caller.
class i_dir : public virtual file_object {
public:
    class iterator;
    class identifier;

    virtual si_file* open_file(const char16_t* name) = 0;
    virtual si_file* open_file(iterator* entry) = 0;
    virtual i_dir* open_dir(const char16_t* name) = 0;
    virtual i_dir* open_dir(iterator* entry) = 0;
    // Opens the directory holding the path's last component and advances the
    // cursor to that component; a path without separator opens this
    // directory itself and leaves the cursor alone.
    virtual i_dir* open_parent(const char16_t*& path) = 0;
    virtual i_dir* open_self() { return nullptr; }
    // An iterator on the first entry; its own word is 2 when there is none.
    virtual iterator* entries() = 0;
    virtual iterator* find(const char16_t* name) = 0;
    virtual iterator* find(const identifier* id) = 0;
    virtual iterator* self_entry() = 0;
    // Owned by the directory, valid while it lives.
    virtual const char16_t* path() { return nullptr; }
    // 0 the same directory, 1 other lies inside this one, 2 otherwise.
    virtual std::uint32_t relation(i_dir* other) = 0;
    virtual std::int32_t compare(const identifier* a, const identifier* b) = 0;
    virtual std::uint32_t kind() { return ek_drive; }
    virtual void space(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available);
    virtual void label(char16_t* buffer, std::uint32_t size);
    virtual bool is_separator(char16_t unit) { return unit == u'/' || unit == u'\\'; }
    virtual char16_t separator() { return u'\\'; }
    ~i_dir() override = default;
};

// Names an entry independently of its text; meaningful only to the
// directory whose iterator made it.
class i_dir::identifier {
public:
    virtual ~identifier() = default;
    virtual identifier* clone() const = 0;
};

// The entry cursor. While its word is set, queries answer neutral values and
// next does nothing.
class i_dir::iterator : public virtual file_object {
public:
    virtual void next() = 0;
    virtual i_dir::identifier* identifier() = 0;
    // Owned by the iterator, valid until it steps.
    virtual const char16_t* name() = 0;
    virtual const char16_t* alt_name() { return nullptr; }
    virtual const char16_t* shown_name() { return name(); }
    virtual std::uint64_t size() = 0;
    virtual std::uint64_t allocated() = 0;
    virtual std::uint32_t kind() = 0;
    // Times in milliseconds since 1970-01-01.
    virtual std::uint64_t modified() { return 0; }
    virtual std::uint64_t changed() { return 0; }
    virtual std::uint64_t accessed() { return 0; }
    virtual std::uint32_t attributes() { return 0xFFFFFFFFu; }
    virtual std::uint32_t mode() { return 0xFFFFFFFFu; }
    virtual bool is_hidden() { return false; }
    virtual std::uint32_t user() { return 0xFFFFFFFFu; }
    virtual std::uint32_t group() { return 0xFFFFFFFFu; }
    virtual std::uint32_t links() { return 1; }
    virtual bool assume_nonempty() { return false; }
    // For a symbolic link: a new directory holding the final target and a
    // new identifier of the target in it.
    virtual bool resolve_link(i_dir*& dir, i_dir::identifier*& id) { return false; }
    ~iterator() override = default;
};

class si_dir : public i_dir {
public:
    ~si_dir() override = default;
};

class ri_dir : public si_dir {
public:
    ~ri_dir() override = default;
};

// A writable directory.
class o_dir : public virtual file_object {
public:
    // Opens an existing file for writing only.
    virtual o_file* open_write(const char16_t* name) = 0;
    // Creates the file, or empties an existing one; 10 when it cannot.
    virtual o_file* create(const char16_t* name) = 0;
    // Creates a new file only: never follows a link, never empties or
    // replaces anything; 10 when the name is taken or cannot be made, 14
    // where the directory cannot create exclusively.
    virtual o_file* create_new(const char16_t* name);
    virtual void remove(const char16_t* name) = 0;
    virtual void rename(const char16_t* old_name, const char16_t* new_name) = 0;
    virtual void make_dir(const char16_t* name) = 0;
    virtual void remove_dir(const char16_t* name) = 0;
    virtual o_dir* open_dir(const char16_t* name) = 0;
    virtual o_dir* open_parent(const char16_t*& path) = 0;
    ~o_dir() override = default;
};

class ro_dir : public o_dir {
public:
    ~ro_dir() override = default;
};

// A read/write directory: one object, handed out as its readable or its
// writable side. open_dir and open_parent of both sides meet in one
// operation whose result is read/write too.
class rio_dir : public ri_dir, public ro_dir {
public:
    using i_dir::open_dir;
    using i_dir::open_file;
    rio_dir* open_dir(const char16_t* name) override = 0;
    rio_dir* open_parent(const char16_t*& path) override = 0;
    i_dir* open_self() override { return open_dir(u"."); }
    ~rio_dir() override = default;

    virtual ro_file* open_write(iterator* entry) = 0;
    virtual rio_file* open_rw(const char16_t* name) = 0;
    virtual rio_file* open_rw(iterator* entry) = 0;
    ro_file* open_write(const char16_t* name) override = 0;

protected:
    // open_parent for a directory whose paths are cut at the units cut
    // answers true for: opens the text up to and including the last such
    // unit and moves the cursor past it; without one, opens ".".
    rio_dir* open_parent_cut_at(const char16_t*& path, bool (*cut)(char16_t));
};
