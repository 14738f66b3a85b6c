/*
 * Answers questions about directory entries, either while walking a directory stream or for one
 * named path. Sizes, times, owners and modes go through status_ready, which calls the derived
 * class's refresh and then looks at status_; names and identifiers come from entry_path and need
 * no lstat. The inherited error field gates both: once it is not fe_ok, queries give their
 * fallback values and next does nothing. The walking iterator drops its cached name, status and
 * link state before each move, so no entry is described with its predecessor's data.
 */
#include "files/posix/binary_identifier.h"
#include "files/posix/posix_dir.h"
#include "files/posix/posix_path.h"
#include "files/text/name_conversion.h"

#include <cstring>
#include <new>
#include <unistd.h>

namespace {

// Fallback for mode, user and group; 0 would not do, since it is root's user and group id.
constexpr std::uint32_t all_bits = 0xFFFFFFFFu;
constexpr int max_link_steps = 128;

std::uint32_t kind_of_mode(mode_t mode) {
    if (S_ISDIR(mode)) return ek_directory;
    if (S_ISFIFO(mode)) return ek_fifo;
    if (S_ISCHR(mode)) return ek_char_device;
    if (S_ISBLK(mode)) return ek_block_device;
    if (S_ISLNK(mode)) return ek_symlink;
    if (S_ISSOCK(mode)) return ek_socket;
    return ek_file;
}

std::uint64_t millis(const timespec& t) { return static_cast<std::uint64_t>(t.tv_sec) * 1000; }

}  // namespace

// ---- stat_iterator

void posix_dir::stat_iterator::read_status(const std::string& full_path) {
    // lstat describes a link itself instead of its target, which is what lets kind report
    // ek_symlink and resolve_link recognise a link.
    if (::lstat(full_path.c_str(), &status_) != 0) {
        error = fe_read;
        status_read_ = false;
        return;
    }
    error = fe_ok;
    status_read_ = true;
    if (S_ISLNK(status_.st_mode)) {
        // The starting point for resolve_link, which overwrites link_path_ at each hop; a fresh
        // status read therefore restarts the resolution.
        link_path_ = full_path;
        link_resolved_ = false;
    }
}

void posix_dir::stat_iterator::forget_entry() {
    name_.reset();
    status_read_ = false;
    link_path_.clear();
    link_resolved_ = false;
}

bool posix_dir::stat_iterator::status_ready() {
    // The walking iterator runs lstat again here on each call, while self_iterator keeps the
    // status read by its constructor.
    refresh();
    return error == fe_ok && status_read_;
}

i_dir::identifier* posix_dir::stat_iterator::identifier() {
    const char* name = error == fe_ok ? entry_path() : nullptr;
    if (!name) return nullptr;
    // The terminating 0 is part of the identifier's bytes; resolve_link builds its identifiers the
    // same way, so the two forms match.
    return new (std::nothrow) binary_identifier(name, std::strlen(name) + 1);
}

const char16_t* posix_dir::stat_iterator::name() {
    if (error != fe_ok) return nullptr;
    // Converted on first request and kept; the returned pointer lives only until forget_entry
    // resets name_.
    if (!name_) {
        const char* bytes = entry_path();
        if (bytes) name_ = name_from_bytes(bytes);
    }
    return name_.get();
}

std::uint64_t posix_dir::stat_iterator::size() {
    return status_ready() ? static_cast<std::uint64_t>(status_.st_size) : 0;
}

std::uint64_t posix_dir::stat_iterator::allocated() {
    // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks give
    // 4096.
    return status_ready() ? static_cast<std::uint64_t>(status_.st_blocks) * 512 : 0;
}

std::uint32_t posix_dir::stat_iterator::kind() {
    return status_ready() ? kind_of_mode(status_.st_mode) : ek_file;
}

std::uint64_t posix_dir::stat_iterator::modified() { return status_ready() ? millis(status_.st_mtim) : 0; }

std::uint64_t posix_dir::stat_iterator::changed() { return status_ready() ? millis(status_.st_ctim) : 0; }

std::uint64_t posix_dir::stat_iterator::accessed() { return status_ready() ? millis(status_.st_atim) : 0; }

std::uint32_t posix_dir::stat_iterator::mode() { return status_ready() ? status_.st_mode : all_bits; }

std::uint32_t posix_dir::stat_iterator::user() { return status_ready() ? status_.st_uid : all_bits; }

std::uint32_t posix_dir::stat_iterator::group() { return status_ready() ? status_.st_gid : all_bits; }

std::uint32_t posix_dir::stat_iterator::links() {
    return status_ready() ? static_cast<std::uint32_t>(status_.st_nlink) : 1;
}

bool posix_dir::stat_iterator::is_hidden() {
    const char* name = error == fe_ok ? entry_path() : nullptr;
    return !name || name[0] == '.';
}

// Follows the chain by rewriting link_path_. For /a/l pointing to ../b/m, the directory /a and the
// target combine to /b/m, which splits into /b and m; if m is no link, readlink fails and the loop
// ends there. On success the caller receives two new objects; on failure dir and id stay
// untouched.
bool posix_dir::stat_iterator::resolve_link(i_dir*& dir, i_dir::identifier*& id) {
    if (!status_ready() || !S_ISLNK(status_.st_mode)) return false;
    std::string dir_path, last;
    if (!split_posix_path(link_path_, dir_path, last)) return false;
    if (!link_resolved_) {
        link_resolved_ = true;
        // Targets are bytes and combine with the link's directory as bytes;
        // readlink does not 0-terminate.
        char target[4096];
        for (int step = 0; step < max_link_steps; ++step) {
            ssize_t n = ::readlink(link_path_.c_str(), target, sizeof target - 1);
            if (n < 1) break;
            link_path_ = combine_posix_path(dir_path, std::string_view(target, n));
            if (!split_posix_path(link_path_, dir_path, last) || last.empty()) return false;
        }
    }
    auto* d = new (std::nothrow) posix_dir(dir_path);
    auto* i = new (std::nothrow) binary_identifier(last.c_str(), last.size() + 1);
    // Either allocation may have failed alone, so both are deleted; deleting null does nothing.
    if (!d || !i) {
        delete d;
        delete i;
        return false;
    }
    dir = d;
    id = i;
    return true;
}

// ---- iterator

posix_dir::iterator::iterator(const std::string& dir_path, DIR* stream)
    : dir_path_(dir_path.size() > 1 ? dir_path + '/' : dir_path), stream_(stream) {
    // Moves to the first entry at once, so a new iterator is already usable; an empty directory
    // starts out with fe_end.
    next();
}

posix_dir::iterator::~iterator() { ::closedir(stream_); }

void posix_dir::iterator::next() {
    if (error != fe_ok) return;
    forget_entry();
    // record_ points into storage owned by the stream and is valid only until the next readdir or
    // closedir.
    while ((record_ = ::readdir(stream_)) != nullptr) {
        const char* n = record_->d_name;
        if (std::strcmp(n, ".") != 0 && std::strcmp(n, "..") != 0) return;
    }
    error = fe_end;
}

std::uint32_t posix_dir::iterator::kind() {
    if (error != fe_ok) return ek_file;
    // Some file systems report DT_UNKNOWN; that falls out of the switch and is settled by lstat.
    if (!status_read_ && record_) {
        switch (record_->d_type) {
        case DT_FIFO: return ek_fifo;
        case DT_CHR: return ek_char_device;
        case DT_DIR: return ek_directory;
        case DT_BLK: return ek_block_device;
        case DT_REG: return ek_file;
        case DT_LNK: return ek_symlink;
        case DT_SOCK: return ek_socket;
        default: break;
        }
    }
    return stat_iterator::kind();
}

const char* posix_dir::iterator::entry_path() { return record_ ? record_->d_name : nullptr; }

void posix_dir::iterator::refresh() {
    if (error != fe_ok) return;
    if (!record_) {
        error = fe_read;
        return;
    }
    read_status(dir_path_ + record_->d_name);
}

// ---- self_iterator

posix_dir::self_iterator::self_iterator(const std::string& full_path) {
    std::string dir, last;
    // "/a/b" is named "b"; "/" has nothing after its slash and is named "/" itself.
    if (!split_posix_path(full_path, dir, last) || last.empty())
        last = full_path.empty() ? std::string() : std::string("/");
    entry_name_ = last;
    read_status(full_path);
}

void posix_dir::self_iterator::next() {
    // There is no second entry to move to; an error recorded earlier is kept.
    if (error == fe_ok) error = fe_unsupported;
}

const char* posix_dir::self_iterator::entry_path() { return entry_name_.c_str(); }

void posix_dir::self_iterator::refresh() {
    if (!status_read_ && error == fe_ok) error = fe_unsupported;
}
