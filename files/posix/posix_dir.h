#pragma once
#include "files/layer/dir.h"
#include "files/posix/posix_file.h"

#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>

// A directory of the Linux file system, named by an absolute byte path
// (no trailing '/' except for "/"). Making one touches nothing on disk.
// Names handed in are combined with the path by the rule of
// combine_posix_path after conversion to bytes; objects it returns are
// independent of it.
class posix_dir : public rio_dir {
public:
    class stat_iterator;
    class iterator;
    class self_iterator;

    explicit posix_dir(std::string path);
    ~posix_dir() override;

    using rio_dir::open_write;
    posix_file* open_file(const char16_t* name) override;
    posix_file* open_file(i_dir::iterator* entry) override;
    posix_dir* open_dir(const char16_t* name) override;
    posix_dir* open_dir(i_dir::iterator* entry) override;
    posix_dir* open_parent(const char16_t*& path) override;
    i_dir::iterator* entries() override;
    i_dir::iterator* find(const char16_t* name) override;
    i_dir::iterator* find(const i_dir::identifier* id) override;
    i_dir::iterator* self_entry() override;
    // The path with '/' appended ("/" stays "/").
    const char16_t* path() override;
    std::uint32_t relation(i_dir* other) override;
    std::int32_t compare(const i_dir::identifier* a, const i_dir::identifier* b) override;
    void space(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) override;
    bool is_separator(char16_t unit) override { return unit == u'/'; }
    char16_t separator() override { return u'/'; }

    posix_file* create(const char16_t* name) override;
    posix_file* create_new(const char16_t* name) override;
    void remove(const char16_t* name) override;
    void rename(const char16_t* old_name, const char16_t* new_name) override;
    void make_dir(const char16_t* name) override;
    void remove_dir(const char16_t* name) override;

    posix_file* open_write(i_dir::iterator* entry) override;
    posix_file* open_rw(const char16_t* name) override;
    posix_file* open_rw(i_dir::iterator* entry) override;
    posix_file* open_write(const char16_t* name) override;

    const std::string& native_path() const { return path_; }

private:
    // The full byte path for a name, or empty (with 6 recorded) when the name
    // cannot be converted.
    std::string build(const char16_t* name);
    // The same for an iterator's entry; empty with 7 recorded when there is
    // no usable entry.
    std::string build(i_dir::iterator* entry);
    posix_file* open_path(const std::string& full, int flags, std::uint32_t fail_code);
    i_dir::iterator* adopt(stat_iterator* it);

    std::string path_;
    std::unique_ptr<char16_t[]> wide_path_;
};

// What both iterators share: the entry's status, read with lstat of its full
// path on every attribute query that needs it.
class posix_dir::stat_iterator : public i_dir::iterator {
public:
    i_dir::identifier* identifier() override;
    const char16_t* name() override;
    std::uint64_t size() override;
    std::uint64_t allocated() override;
    std::uint32_t kind() override;
    std::uint64_t modified() override;
    std::uint64_t changed() override;
    std::uint64_t accessed() override;
    std::uint32_t mode() override;
    bool is_hidden() override;
    std::uint32_t user() override;
    std::uint32_t group() override;
    std::uint32_t links() override;
    // Follows at most 128 links; a dangling or looping chain ends where the
    // steps run out.
    bool resolve_link(i_dir*& dir, i_dir::identifier*& id) override;

    // The current entry's name (or last component) as posix_dir combines it.
    virtual const char* entry_path() = 0;
    virtual void refresh() = 0;

protected:
    void read_status(const std::string& full_path);
    void forget_entry();
    bool status_ready();

    std::unique_ptr<char16_t[]> name_;
    bool status_read_ = false;
    struct stat status_ {};
    std::string link_path_;
    bool link_resolved_ = false;
};

// Walks a directory stream; the entries "." and ".." are skipped.
class posix_dir::iterator : public posix_dir::stat_iterator {
public:
    iterator(const std::string& dir_path, DIR* stream);
    ~iterator() override;
    iterator(const iterator&) = delete;
    iterator& operator=(const iterator&) = delete;

    void next() override;
    // The stream's type answers without a status read.
    std::uint32_t kind() override;
    const char* entry_path() override;
    void refresh() override;

private:
    std::string dir_path_;
    DIR* stream_;
    dirent* record_ = nullptr;
};

// One entry named by a full path, its status read once when made.
class posix_dir::self_iterator : public posix_dir::stat_iterator {
public:
    explicit self_iterator(const std::string& full_path);

    void next() override;
    const char* entry_path() override;
    void refresh() override;

private:
    std::string entry_name_;
};
