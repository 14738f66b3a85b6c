/*
 * Turns names, iterators and identifiers into full byte paths and runs POSIX calls on them. Most
 * operations go through build, which joins the name to path_, and then open_path, adopt or a
 * direct system call. Results are reported in the shared error member, which the next operation
 * overwrites, so it must be read right after the call. Objects returned by the open and find
 * methods are new ones for the caller to own.
 */
#include "files/posix/posix_dir.h"
#include "files/posix/binary_identifier.h"
#include "files/posix/posix_path.h"
#include "files/text/name_conversion.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/statfs.h>
#include <unistd.h>

// The path is kept as given; path(), relation() and find() count on it having no trailing '/'
// unless it is the root.
posix_dir::posix_dir(std::string path) : path_(std::move(path)) {}

posix_dir::~posix_dir() = default;

// An empty result tells the caller to stop; error then holds fe_memory if the name could not be
// converted.
std::string posix_dir::build(const char16_t* name) {
    auto bytes = name_to_bytes(name);
    if (!bytes) {
        error = fe_memory;
        return {};
    }
    error = fe_ok;
    return combine_posix_path(path_, bytes.get());
}

std::string posix_dir::build(i_dir::iterator* entry) {
    // A null entry, an iterator of another kind and one whose status read failed all end as
    // fe_open.
    auto* it = dynamic_cast<stat_iterator*>(entry);
    const char* name = it && it->error == fe_ok ? it->entry_path() : nullptr;
    if (!name) {
        error = fe_open;
        return {};
    }
    error = fe_ok;
    return combine_posix_path(path_, name);
}

posix_file* posix_dir::open_path(const std::string& full, int flags, std::uint32_t fail_code) {
    if (full.empty()) {
        // Build may already have set a more exact code, such as fe_memory; the general one fills
        // in only when it did not.
        if (error == fe_ok) error = fail_code;
        return nullptr;
    }
    // No descriptor may reach the external programs the system runs.
    flags |= O_CLOEXEC;
    // The mode counts only when a file may be created, and the process's umask still takes bits
    // from 0644.
    int fd = (flags & O_CREAT) ? ::open(full.c_str(), flags, 0644) : ::open(full.c_str(), flags);
    if (fd < 0) {
        error = fail_code;
        return nullptr;
    }
    auto* file = new (std::nothrow) posix_file(fd);
    if (!file) {
        ::close(fd);
        // Without a posix_file nobody would own the descriptor, hence the close before giving up.
        error = fe_memory;
        return nullptr;
    }
    error = fe_ok;
    return file;
}

posix_file* posix_dir::open_file(const char16_t* name) { return open_path(build(name), O_RDONLY, fe_open); }

posix_file* posix_dir::open_file(i_dir::iterator* entry) {
    return open_path(build(entry), O_RDONLY, fe_open);
}

// Neither O_CREAT nor O_TRUNC is given: a missing file is an error, and an existing one keeps its
// content until overwritten.
posix_file* posix_dir::open_write(const char16_t* name) { return open_path(build(name), O_WRONLY, fe_open); }

posix_file* posix_dir::open_write(i_dir::iterator* entry) {
    return open_path(build(entry), O_WRONLY, fe_open);
}

posix_file* posix_dir::open_rw(const char16_t* name) { return open_path(build(name), O_RDWR, fe_open); }

posix_file* posix_dir::open_rw(i_dir::iterator* entry) { return open_path(build(entry), O_RDWR, fe_open); }

// An existing file is emptied as it is opened; create_new refuses it instead.
posix_file* posix_dir::create(const char16_t* name) {
    return open_path(build(name), O_WRONLY | O_CREAT | O_TRUNC, fe_create);
}

posix_file* posix_dir::create_new(const char16_t* name) {
    // O_EXCL fails on any existing name, a dangling link included.
    return open_path(build(name), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, fe_create);
}

void posix_dir::remove(const char16_t* name) {
    std::string full = build(name);
    // Any failure, a failed name conversion included, ends as fe_remove, replacing what build
    // reported.
    error = !full.empty() && ::unlink(full.c_str()) == 0 ? fe_ok : fe_remove;
}

void posix_dir::rename(const char16_t* old_name, const char16_t* new_name) {
    std::string from = build(old_name);
    std::string to = build(new_name);
    // Both paths are tested here because the second build overwrites the error of the first. A
    // file already at the new name is replaced.
    bool ok = !from.empty() && !to.empty() && ::rename(from.c_str(), to.c_str()) == 0;
    error = ok ? fe_ok : fe_rename;
}

void posix_dir::make_dir(const char16_t* name) {
    std::string full = build(name);
    error = !full.empty() && ::mkdir(full.c_str(), 0755) == 0 ? fe_ok : fe_create;
}

void posix_dir::remove_dir(const char16_t* name) {
    std::string full = build(name);
    error = !full.empty() && ::rmdir(full.c_str()) == 0 ? fe_ok : fe_remove;
}

posix_dir* posix_dir::open_dir(const char16_t* name) {
    std::string full = build(name);
    if (full.empty()) return nullptr;
    // Only the path is stored; whether the directory exists shows at its first use, such as
    // entries().
    auto* dir = new (std::nothrow) posix_dir(std::move(full));
    if (!dir) error = fe_memory;
    return dir;
}

posix_dir* posix_dir::open_dir(i_dir::iterator* entry) {
    std::string full = build(entry);
    if (full.empty()) return nullptr;
    auto* dir = new (std::nothrow) posix_dir(std::move(full));
    if (!dir) error = fe_memory;
    return dir;
}

posix_dir* posix_dir::open_parent(const char16_t*& path) {
    // Every directory this one opens is a posix_dir.
    return static_cast<posix_dir*>(open_parent_cut_at(path, [](char16_t u) { return u == u'/'; }));
}

i_dir::iterator* posix_dir::entries() {
    DIR* stream = ::opendir(path_.c_str());
    if (!stream) {
        error = fe_open;
        return nullptr;
    }
    // The iterator takes over the stream; if it cannot be allocated, the stream is closed here.
    auto* it = new (std::nothrow) iterator(path_, stream);
    if (!it) {
        ::closedir(stream);
        error = fe_memory;
        return nullptr;
    }
    error = fe_ok;
    return it;
}

// The new iterator's status read decides: its word moves to the directory.
i_dir::iterator* posix_dir::adopt(stat_iterator* it) {
    // Null here means the nothrow allocation in the caller failed.
    if (!it) {
        error = fe_memory;
        return nullptr;
    }
    error = it->error;
    it->error = fe_ok;
    if (error != fe_ok) {
        delete it;
        return nullptr;
    }
    return it;
}

i_dir::iterator* posix_dir::find(const char16_t* name) {
    std::string full = build(name);
    if (full.empty()) {
        if (error == fe_ok) error = fe_open;
        return nullptr;
    }
    return adopt(new (std::nothrow) self_iterator(full));
}

// Looks an entry up by its raw bytes, with no conversion to UTF-16 and back.
i_dir::iterator* posix_dir::find(const i_dir::identifier* id) {
    auto* b = dynamic_cast<const binary_identifier*>(id);
    if (!b || !b->bytes()) {
        error = fe_open;
        return nullptr;
    }
    const char* name = reinterpret_cast<const char*>(b->bytes());
    std::string full = path_;
    if (full != "/") full += '/';
    // The stored length may include the terminating 0, which must not get into the path: "a.txt"
    // with its 0 has length 6, and 5 bytes are appended.
    full.append(name, strnlen(name, b->length()));
    return adopt(new (std::nothrow) self_iterator(full));
}

i_dir::iterator* posix_dir::self_entry() { return adopt(new (std::nothrow) self_iterator(path_)); }

// Built on first use and owned by this directory, so the pointer ends with it. The text closes
// with one '/': "/home" gives "/home/", the root stays "/".
const char16_t* posix_dir::path() {
    if (!wide_path_) {
        std::string with_slash = path_ == "/" ? path_ : path_ + '/';
        wide_path_ = name_from_bytes(with_slash.c_str());
    }
    return wide_path_.get();
}

// Answers 0 for the same directory, 1 when the other lies below this one and 2 otherwise, a parent
// of this one included. Only the path texts are compared; links are not resolved.
std::uint32_t posix_dir::relation(i_dir* other) {
    if (!other) return 2;
    if (other == this) return 0;
    auto* o = dynamic_cast<posix_dir*>(other);
    if (!o) return 2;
    const std::string& mine = path_;
    const std::string& theirs = o->path_;
    std::size_t l = mine.size(), m = theirs.size();
    if (m < l) return 2;
    // The prefix must end at a name boundary: from "/a", "/a/b" is below but "/ab" is not. The
    // root is exempt, as its own '/' is that boundary.
    if (m > l && l >= 2 && theirs[l] != '/') return 2;
    if (theirs.compare(0, l, mine) != 0) return 2;
    return m == l ? 0 : 1;
}

// Orders by byte value, not by language rules. Null, empty and foreign identifiers count as empty
// text, so they equal each other and sort first.
std::int32_t posix_dir::compare(const i_dir::identifier* a, const i_dir::identifier* b) {
    auto text = [](const i_dir::identifier* id) {
        auto* bi = dynamic_cast<const binary_identifier*>(id);
        return bi && bi->bytes()
                   ? std::string(reinterpret_cast<const char*>(bi->bytes()),
                                 strnlen(reinterpret_cast<const char*>(bi->bytes()), bi->length()))
                   : std::string();
    };
    int c = text(a).compare(text(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void posix_dir::space(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) {
    struct statfs s {};
    if (::statfs(path_.c_str(), &s) != 0) {
        total = free = available = 0;
        error = fe_read;
        return;
    }
    // Block counts are in units of the fragment size.
    std::uint64_t unit =
        s.f_frsize ? static_cast<std::uint64_t>(s.f_frsize) : static_cast<std::uint64_t>(s.f_bsize);
    // With a unit of 4096, 1000 blocks make 4096000 bytes. Free includes blocks reserved for
    // privileged users; available leaves them out.
    total = unit * s.f_blocks;
    free = unit * s.f_bfree;
    available = unit * s.f_bavail;
    error = fe_ok;
}
