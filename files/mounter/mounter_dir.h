#pragma once
#include "files/drives/windows_dir.h"
#include "files/posix/posix_dir.h"

#include <cstdint>
#include <string>

// Requests of file_object::command that a mounter_dir answers.
constexpr uint32_t request_credentials = 0x44575053;  // bytes "SPWD"
constexpr uint32_t request_unmount = 0x544E4D44;      // bytes "DMNT"

struct credentials_request {
    uint32_t code;  // request_credentials
    const char16_t* user;
    const char16_t* password;
};

// The directory the file browser walks: drive-letter paths ("C:\DATA\")
// mapped onto the drives' mount points below "/mnt". The owned posix_dir
// does the file work; the drive is mounted just before an operation
// touches it, read-only unless the operation writes.
class mounter_dir : public windows_dir {
public:
    class iterator;
    class drive_iterator;
    class workgroup_iterator;
    class host_iterator;
    class share_iterator;

    // Takes over the directory, whose path lies at or below "/mnt".
    explicit mounter_dir(posix_dir* posix);
    ~mounter_dir() override;
    mounter_dir(const mounter_dir&) = delete;
    mounter_dir& operator=(const mounter_dir&) = delete;

    using windows_dir::open_parent;
    si_file* open_file(const char16_t* name) override;
    si_file* open_file(i_dir::iterator* entry) override;
    mounter_dir* open_dir(const char16_t* name) override;
    mounter_dir* open_dir(i_dir::iterator* entry) override;
    i_dir::iterator* entries() override;
    i_dir::iterator* find(const char16_t* name) override;
    i_dir::iterator* find(const i_dir::identifier* id) override;
    i_dir::iterator* self_entry() override;
    std::uint32_t relation(i_dir* other) override;
    std::int32_t compare(const i_dir::identifier* a, const i_dir::identifier* b) override;
    std::uint32_t kind() override;
    void space(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) override;
    void label(char16_t* buffer, std::uint32_t size) override;

    o_file* create(const char16_t* name) override;
    o_file* create_new(const char16_t* name) override;
    void remove(const char16_t* name) override;
    void rename(const char16_t* old_name, const char16_t* new_name) override;
    void make_dir(const char16_t* name) override;
    void remove_dir(const char16_t* name) override;
    ro_file* open_write(const char16_t* name) override;
    ro_file* open_write(i_dir::iterator* entry) override;
    rio_file* open_rw(const char16_t* name) override;
    rio_file* open_rw(i_dir::iterator* entry) override;

    void command(void* request) override;

    // The POSIX directory path ("/mnt/C:/DATA/") of a name or path typed
    // here; false when it cannot be placed (a reserved device name included).
    bool to_posix_path(std::u16string& result, const char16_t* name);
    // The same for an entry inside a drive: without the final '/'.
    bool entry_posix_path(std::u16string& result, const char16_t* name);
    // Wraps an iterator of the posix_dir in the kind this place lists.
    i_dir::iterator* wrap_iterator(i_dir::iterator* inner);

private:
    // The posix_dir's word moves into this one's after every forwarded call.
    template <typename T>
    T forwarded(T result);
    bool mounted(const char16_t* posix_path, bool write);
    bool mounted_here(bool write) { return mounted(posix_->path(), write); }
    bool in_network_tree();
    // This directory's workgroup in the network tree, else empty.
    std::u16string workgroup() const;
    bool share_posix_path(std::u16string& result, const std::u16string& resolved);
    mounter_dir* wrap_dir(posix_dir* dir);
    // Opens a file named here or by an entry of this directory's listing.
    template <typename Open>
    auto open_named(const char16_t* name, bool write, Open open);
    template <typename Open>
    auto open_entry(i_dir::iterator* entry, bool write, Open open);
    // create, make_dir, remove and remove_dir: the entry's path, its drive
    // mounted for write.
    template <typename Change>
    auto change_named(const char16_t* name, uint32_t fail_code, Change change);

    posix_dir* posix_;
};

// The one directory at the top ("/mnt"), made on the first call, never
// deleted.
mounter_dir* mounter_root();

// An entry of a listing below "/mnt": the posix_dir's iterator inside.
class mounter_dir::iterator : public i_dir::iterator {
public:
    explicit iterator(i_dir::iterator* inner);
    ~iterator() override;
    iterator(const iterator&) = delete;
    iterator& operator=(const iterator&) = delete;

    i_dir::iterator* inner() { return inner_; }

    void next() override;
    i_dir::identifier* identifier() override;
    const char16_t* name() override;
    const char16_t* alt_name() override;
    const char16_t* shown_name() override;
    std::uint64_t size() override;
    std::uint64_t allocated() override;
    std::uint32_t kind() override;
    std::uint64_t modified() override;
    std::uint64_t changed() override;
    std::uint64_t accessed() override;
    std::uint32_t attributes() override;
    std::uint32_t mode() override;
    bool is_hidden() override;
    std::uint32_t user() override;
    std::uint32_t group() override;
    std::uint32_t links() override;
    bool assume_nonempty() override;
    bool resolve_link(i_dir*&, i_dir::identifier*&) override { return false; }

protected:
    // Asks the inner iterator unless this one's word is set, then takes
    // over the inner's word.
    template <typename T, typename Ask>
    T ask(T neutral, Ask question);

private:
    i_dir::iterator* inner_;
};

// The top listing: mount points under their letters' kinds, and the
// network.
class mounter_dir::drive_iterator : public mounter_dir::iterator {
public:
    using iterator::iterator;
    std::uint32_t kind() override;
};

// The network tree's levels: its workgroups, a workgroup's hosts, a host's
// shares.
class mounter_dir::workgroup_iterator : public mounter_dir::iterator {
public:
    using iterator::iterator;
    std::uint32_t kind() override { return error == 0 ? std::uint32_t(ek_workgroup) : 0u; }
};

class mounter_dir::host_iterator : public mounter_dir::iterator {
public:
    using iterator::iterator;
    std::uint32_t kind() override { return error == 0 ? std::uint32_t(ek_host) : 0u; }
};

class mounter_dir::share_iterator : public mounter_dir::iterator {
public:
    using iterator::iterator;
    std::uint32_t kind() override { return error == 0 ? std::uint32_t(ek_share) : 0u; }
};
