/*
 * Wraps the system calls for permissions, sleeping, directories and file tests, and takes paths
 * apart or joins them as plain text. Texts come back through a reference argument, and several
 * functions build them in a local first. The splitting functions look only at the text, except
 * that the directory part first asks the file system whether the path is a directory. The home
 * directory is the only state kept between calls; joining goes through expansion, which reads it.
 */
#include "toolkit/fxfilenames.h"

#include "toolkit/FXWString.h"
#include "toolkit/fxmessages.h"
#include "toolkit/fxwfiles.h"

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr FXint MAXPATHLEN = 4096;

// The type letter of a long listing.
FXwchar typeLetter(FXuint mode) {
    switch (mode & S_IFMT) {
    case S_IFLNK: return 'l';
    case S_IFREG: return '-';
    case S_IFDIR: return 'd';
    case S_IFCHR: return 'c';
    case S_IFBLK: return 'b';
    case S_IFIFO: return 'p';
    case S_IFSOCK: return 's';
    default: return '?';
    }
}

bool isDriveLetter(FXwchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The path without a leading drive prefix such as "C:".
FXWString withoutDrive(const FXWString& path) {
    // The length is tested first so that both characters exist; "C:" alone leaves an empty text.
    if (path.length() >= 2 && isDriveLetter(path.charAt(0)) && path.charAt(1) == ':')
        return FXWString(path, 2);
    return path;
}

// The home-directory cache, made on first use and destroyed at exit.
FXWString& homeCache() {
    static FXWString home;
    return home;
}

}  // namespace

void fxgetpermissions(FXWString& result, FXuint mode) {
    FXwchar p[10];
    p[0] = typeLetter(mode);
    p[1] = (mode & S_IRUSR) ? 'r' : '-';
    p[2] = (mode & S_IWUSR) ? 'w' : '-';
    p[3] = (mode & S_ISUID) ? 's' : (mode & S_IXUSR) ? 'x' : '-';
    p[4] = (mode & S_IRGRP) ? 'r' : '-';
    p[5] = (mode & S_IWGRP) ? 'w' : '-';
    p[6] = (mode & S_ISGID) ? 's' : (mode & S_IXGRP) ? 'x' : '-';
    p[7] = (mode & S_IROTH) ? 'r' : '-';
    p[8] = (mode & S_IWOTH) ? 'w' : '-';
    p[9] = (mode & S_ISVTX) ? 't' : (mode & S_IXOTH) ? 'x' : '-';
    // The array has no terminator, so the length is passed. Mode 0100755 gives "-rwxr-xr-x".
    result.setTo(p, 10);
}

void fxsleep(FXuint usec) {
    struct timespec t;
    // nanosleep refuses a nanosecond part of a full second or more, hence the split: 2500000
    // becomes 2 s and 500000000 ns.
    t.tv_sec = usec / 1000000;
    t.tv_nsec = long(usec % 1000000) * 1000;
    nanosleep(&t, NULL);
}

FXint fxgetpid() { return FXint(getpid()); }

FXint fxmakedir(const FXWString& dir, FXuint mode) { return fxmkdir(dir, mode_t(mode)) == 0 ? 0 : -1; }

void fxgetcurrentdir(FXWString& result) {
    FXwchar buf[MAXPATHLEN];
    // fxerror does not return, so the buffer is read only after it was filled.
    if (!fxgetcwd(buf, MAXPATHLEN)) fxerror("fxgetcurrentdir: failed.\n");
    result = buf;
}

void fxgethomedir(FXWString& result) {
    FXWString& home = homeCache();
    // An empty cache means "not read yet"; once a value is kept, later changes to the variable go
    // unnoticed.
    if (home.isEmpty()) {
        if (const FXwchar* value = fxgetenv(u"HOME")) home = value;
    }
    result = home;
}

void fxexpand(FXWString& result, const FXWString& path) {
    if (path.length() >= 1 && path.charAt(0) == '~' && (path.length() == 1 || path.charAt(1) == '/')) {
        FXWString home;
        fxgethomedir(home);
        // The copy starts at the '/', so "~/a" with home "/home/u" gives "/home/u/a". A form such
        // as "~name" does not get here.
        result = home + FXWString(path, 1);
        return;
    }
    result = path;
}

void fxjoinpath(FXWString& result, const FXWString& dir, const FXWString& name) {
    // A local holds the text because name is still read after the expansion, and result may be the
    // same string as name.
    FXWString joined;
    fxexpand(joined, dir);
    // An empty directory gets no '/', which would turn a relative name into an absolute one.
    if (!joined.isEmpty() && !joined.endsWith(u'/')) joined.append(u'/');
    joined.append(name);
    result = joined;
}

void fxfilepart(FXWString& result, const FXWString& path) {
    FXWString rest = withoutDrive(path);
    FXint slash = rest.lastIndexOf(u'/');
    result = slash < 0 ? rest : FXWString(rest, slash + 1);
}

void fxfiletitle(FXWString& result, const FXWString& path) {
    FXWString file;
    fxfilepart(file, path);
    FXint dot = file.lastIndexOf(u'.');
    // Only the last extension goes: "a.tar.gz" gives "a.tar".
    result = dot < 0 ? file : FXWString(file, 0, dot);
}

void fxfileext(FXWString& result, const FXWString& path) {
    FXint dot = path.lastIndexOf(u'.');
    result = dot < 0 ? FXWString() : FXWString(path, dot + 1);
}

void fxdirpart(FXWString& result, const FXWString& path) {
    if (fxisdir(path)) {
        result = path;
        return;
    }
    FXint slash = path.lastIndexOf(u'/');
    if (slash < 0) {
        fxgetcurrentdir(result);
        return;
    }
    // The slash is kept, so "/x" gives "/" and not an empty text.
    result = FXWString(path, 0, slash + 1);
}

FXbool fxexists(const FXWString& path) {
    struct stat st;
    return fxstat(path, &st) == 0;
}

FXbool fxisdir(const FXWString& path) {
    struct stat st;
    return fxstat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

FXbool fxisfile(const FXWString& path) {
    struct stat st;
    return fxstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

FXbool fxidentical(const FXWString& a, const FXWString& b) {
    struct stat sa, sb;
    if (fxlstat(a, &sa) != 0 || fxlstat(b, &sb) != 0) return FALSE;
    // Inode numbers are only unique within one file system.
    return sa.st_ino == sb.st_ino && sa.st_dev == sb.st_dev;
}

FXbool fxisroot(const FXWString& path) {
    if (path.length() == 1) return path.charAt(0) == '/';
    return path.length() == 3 && isDriveLetter(path.charAt(0)) && path.charAt(1) == ':' &&
           path.charAt(2) == '/';
}

void fxbakname(FXWString& result, const FXWString& path) {
    FXWString name;
    struct stat st;
    // A name that is taken, even by a dangling link, is not free.
    for (FXint n = 1;; ++n) {
        FXWString number;
        number.format(u"%d", n);
        name = path + u".~" + number + u"~";
        // With "a.txt.~1~" taken, the second round finds "a.txt.~2~". The name is only chosen; no
        // file is created.
        if (fxlstat(name, &st) != 0) break;
    }
    result = name;
}
