/*
 * Carries UTF-16 names to the C library as bytes and brings the texts it answers back to UTF-16. A
 * wrapper that takes a name builds a byte_name on its stack; a null get() there means refusal, and
 * the wrapper answers its failure value with the errno the constructor left. The bytes live as
 * long as that local object, which covers the call. Texts coming back are decoded with a bound on
 * the units written. fxreaddir and fxgetenv decode into two static buffers that all threads share.
 */
#include "toolkit/fxwfiles.h"
#include "toolkit/FXWString.h"
#include "toolkit/fxcodepage.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// A name in the bytes of the default code page, or null with errno set when
// the name is refused (see the header): the C library is then not called.
class byte_name {
public:
    // data is set only in the last step, so every early return leaves get() null. The caller picks
    // the errno for an empty text because not every text passed here is a file name.
    explicit byte_name(const FXWString& name, int empty_error = ENOENT) {
        FXint n = name.length();
        if (n == 0) {
            errno = empty_error;
            return;
        }
        if (name.indexOf(static_cast<FXwchar>(0)) >= 0) {
            errno = EINVAL;
            return;
        }
        const FXwchar* units = name.getBuffer();
        // 3 bytes hold any unit of the code pages in use; the terminator is
        // checked all the same.
        FXint cap = 3 * n + 1;
        // A name of 5 units gets 16 bytes: 15 for the characters and 1 for the terminator. The
        // test below refuses a length of 16, which would leave no place for the 0.
        auto bytes = std::make_unique<char[]>(cap);
        FXint len = fxencode(bytes.get(), cap, units, n, NULL);
        if (len <= 0 || len >= cap || !round_trips(units, n, bytes.get(), len)) {
            errno = EILSEQ;
            return;
        }
        bytes[len] = 0;
        data = std::move(bytes);
    }

    const char* get() const { return data.get(); }

private:
    // A character the code page cannot hold comes out as a substitution
    // character; decoding the bytes back then gives another text.
    static bool round_trips(const FXwchar* units, FXint n, const char* bytes, FXint len) {
        // One unit more than the name has, so that a text that decodes longer can show up as a
        // different count instead of being cut to a match.
        auto back = std::make_unique<FXwchar[]>(n + 1);
        FXint got = fxdecode(back.get(), n + 1, bytes, len, NULL);
        return got == n && std::equal(units, units + n, back.get());
    }

    std::unique_ptr<char[]> data;
};

// Decodes len bytes into cap units, cut and always terminated (cap > 0).
void decode_into(FXwchar* dst, FXint cap, const char* src, FXint len) {
    FXint got = fxdecode(dst, cap, src, len, NULL);
    // The clamp keeps the terminator inside dst whatever count comes back: with cap 270, a count
    // of 300 puts it at index 269 and a negative one at 0.
    dst[std::clamp(got, 0, cap - 1)] = 0;
}

FXint decoded_length(const char* src, FXint len) { return fxdecode(NULL, 0, src, len, NULL); }

constexpr FXint env_units = 1024;
// Must equal the size of d_name in fxwdirent, since fxreaddir passes it as the capacity of that
// array.
constexpr FXint dirent_units = 270;

FXwchar env_value[env_units];
fxwdirent dir_entry;

}  // namespace

FXint fxstat(const FXWString& name, struct stat* buf) {
    byte_name n(name);
    return n.get() ? ::stat(n.get(), buf) : -1;
}

FXint fxlstat(const FXWString& name, struct stat* buf) {
    byte_name n(name);
    return n.get() ? ::lstat(n.get(), buf) : -1;
}

FXint fxchmod(const FXWString& name, mode_t mode) {
    byte_name n(name);
    return n.get() ? ::chmod(n.get(), mode) : -1;
}

FXint fxaccess(const FXWString& name, FXint mode) {
    byte_name n(name);
    return n.get() ? ::access(n.get(), mode) : -1;
}

FXint fxrename(const FXWString& from, const FXWString& to) {
    // Both names are converted before either is tested, so when both are refused errno holds the
    // reason for the second.
    byte_name f(from), t(to);
    return f.get() && t.get() ? std::rename(f.get(), t.get()) : -1;
}

FXint fxremove(const FXWString& name) {
    byte_name n(name);
    return n.get() ? std::remove(n.get()) : -1;
}

FXint fxchdir(const FXWString& name) {
    byte_name n(name);
    return n.get() ? ::chdir(n.get()) : -1;
}

FXint fxmkdir(const FXWString& name, mode_t mode) {
    byte_name n(name);
    return n.get() ? ::mkdir(n.get(), mode) : -1;
}

FXint fxrmdir(const FXWString& name) {
    byte_name n(name);
    return n.get() ? ::rmdir(n.get()) : -1;
}

FXint fxmkfifo(const FXWString& name, mode_t mode) {
    byte_name n(name);
    return n.get() ? ::mkfifo(n.get(), mode) : -1;
}

FXint fxmknod(const FXWString& name, mode_t mode, FXulong device) {
    byte_name n(name);
    return n.get() ? ::mknod(n.get(), mode, static_cast<dev_t>(device)) : -1;
}

FXint fxlink(const FXWString& from, const FXWString& to) {
    byte_name f(from), t(to);
    return f.get() && t.get() ? ::link(f.get(), t.get()) : -1;
}

FXint fxsymlink(const FXWString& from, const FXWString& to) {
    byte_name f(from), t(to);
    return f.get() && t.get() ? ::symlink(f.get(), t.get()) : -1;
}

// Without a mode a created file gets 0666 less the umask, as fopen gives it,
// rather than whatever the C library would read in place of the argument.
FXint fxopen(const FXWString& name, FXint flags) { return fxopen(name, flags, 0666); }

// The mode matters only when the flags let the call create a file; otherwise the system ignores
// it.
FXint fxopen(const FXWString& name, FXint flags, mode_t mode) {
    byte_name n(name);
    return n.get() ? ::open(n.get(), flags, mode) : -1;
}

FILE* fxfopen(const FXWString& name, const FXWString& mode) {
    byte_name n(name);
    if (!n.get()) return NULL;
    // Converted only once the name has passed, so a bad name decides errno first. An empty mode is
    // a bad argument rather than a missing file, hence EINVAL.
    byte_name m(mode, EINVAL);
    return m.get() ? std::fopen(n.get(), m.get()) : NULL;
}

DIR* fxopendir(const FXWString& name) {
    byte_name n(name);
    return n.get() ? ::opendir(n.get()) : NULL;
}

fxwdirent* fxreaddir(DIR* dir) {
    if (!dir) {
        errno = EBADF;
        return NULL;
    }
    struct dirent* e = ::readdir(dir);
    // readdir answers NULL both at the end and on an error, and leaves errno alone at the end. A
    // caller who must tell them apart sets errno to 0 before the call.
    if (!e) return NULL;
    dir_entry.d_ino = static_cast<FXuint>(e->d_ino);
    decode_into(dir_entry.d_name, dirent_units, e->d_name, static_cast<FXint>(std::strlen(e->d_name)));
    return &dir_entry;
}

FXint fxreadlink(const FXWString& name, FXwchar* buf, FXint n) {
    byte_name b(name);
    if (!b.get()) return -1;
    // At least one byte is allocated even for n of 0 or less, while the size passed on is then 0.
    // readlink writes no terminator, so its count r is what bounds the decoding.
    auto bytes = std::make_unique<char[]>(std::max(n, 1));
    ssize_t r = ::readlink(b.get(), bytes.get(), n > 0 ? static_cast<size_t>(n) : 0);
    if (r < 0) return -1;
    fxdecode(buf, n, bytes.get(), static_cast<FXint>(r), NULL);
    return static_cast<FXint>(r);
}

FXwchar* fxgetcwd(FXwchar* buf, FXint n) {
    if (n < 0 || (buf && n == 0)) {
        errno = EINVAL;
        return NULL;
    }
    // With NULL and 0 glibc allocates a buffer of the needed size with malloc, so it has to go
    // back through free and not delete.
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(NULL, 0), &std::free);
    if (!cwd) return NULL;
    FXint len = static_cast<FXint>(std::strlen(cwd.get()));
    // For "/home" need is 6: five units and the terminator. An n of 5 then fails with ERANGE, and
    // an n of 0 without a buffer allocates exactly 6.
    FXint need = decoded_length(cwd.get(), len) + 1;
    FXint size = !buf && n == 0 ? need : n;
    if (size < need) {
        errno = ERANGE;
        return NULL;
    }
    // Allocated after the last check, so no failure return has an array to release.
    FXwchar* out = buf ? buf : new FXwchar[size];
    decode_into(out, size, cwd.get(), len);
    return out;
}

const FXwchar* fxgetenv(const FXWString& name) {
    byte_name n(name);
    if (!n.get()) return NULL;
    const char* value = std::getenv(n.get());
    if (!value) return NULL;
    decode_into(env_value, env_units, value, static_cast<FXint>(std::strlen(value)));
    return env_value;
}

FXwchar* fxfgets(FXwchar* buf, FXint n, FILE* stream) {
    if (n <= 0) {
        errno = EINVAL;
        return NULL;
    }
    // fgets reads at most n - 1 bytes and terminates them, so an n of 1 yields an empty text.
    auto bytes = std::make_unique<char[]>(n);
    if (!std::fgets(bytes.get(), n, stream)) return NULL;
    decode_into(buf, n, bytes.get(), static_cast<FXint>(std::strlen(bytes.get())));
    return buf;
}
