#pragma once
// The C library's file, directory and environment calls with UTF-16 names.
// Names go to bytes through the default code page and texts come back from
// it. Each wrapper answers what the C library answers, with errno, except
// for names it refuses without calling anything:
//   an empty name: ENOENT;
//   a name holding a 0 unit: EINVAL (the C library would see a shorter name);
//   a name the default code page cannot hold: EILSEQ (the converter would
//   put a substitution character in, which names another file).
// The refusal answer is the call's failure value: -1, or NULL.
#include "toolkit/fxdefs.h"

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

class FXWString;

FXint fxstat(const FXWString& name, struct stat* buf);
FXint fxlstat(const FXWString& name, struct stat* buf);
FXint fxchmod(const FXWString& name, mode_t mode);
FXint fxaccess(const FXWString& name, FXint mode);
FXint fxrename(const FXWString& from, const FXWString& to);
FXint fxremove(const FXWString& name);
FXint fxchdir(const FXWString& name);
FXint fxmkdir(const FXWString& name, mode_t mode);
FXint fxrmdir(const FXWString& name);
FXint fxmkfifo(const FXWString& name, mode_t mode);
FXint fxmknod(const FXWString& name, mode_t mode, FXulong device);
FXint fxlink(const FXWString& from, const FXWString& to);
FXint fxsymlink(const FXWString& from, const FXWString& to);
FXint fxopen(const FXWString& name, FXint flags);
FXint fxopen(const FXWString& name, FXint flags, mode_t mode);
FILE* fxfopen(const FXWString& name, const FXWString& mode);
DIR* fxopendir(const FXWString& name);

// One directory entry: the low 32 bits of its inode number and its name,
// cut to 269 units.
struct fxwdirent {
    FXuint d_ino;
    FXwchar d_name[270];
};

// The next entry, NULL at the end. The record is static and overwritten by
// the next call.
fxwdirent* fxreaddir(DIR* dir);

// readlink into n bytes; the link text decoded into buf (up to n units,
// 0-terminated when room is left). Answers the byte count, or -1.
FXint fxreadlink(const FXWString& name, FXwchar* buf, FXint n);

// The current directory decoded into buf of n units; with buf NULL into a
// new array (released with delete[]) of n units, or of the directory's
// length plus 1 when n is 0. NULL when the call fails or, with ERANGE, when
// n units are too few.
FXwchar* fxgetcwd(FXwchar* buf, FXint n);

// The value, cut to 1023 units, in a static buffer overwritten by the next
// call; NULL when unset.
const FXwchar* fxgetenv(const FXWString& name);

// fgets of at most n bytes, decoded into buf of n units; buf, or NULL at
// the end of the file or on an error.
FXwchar* fxfgets(FXwchar* buf, FXint n, FILE* stream);
