#pragma once
// Users, permissions, file names and the process, in UTF-16 texts. Names go
// to and from the C library through the wide file wrappers.
#include "toolkit/fxdefs.h"

#include <sys/types.h>

class FXWString;

// Names from the password and group databases, decoded from the default
// code page; an id the database does not know gives the id in decimal.
void fxgetusername(FXWString& result, FXuint uid);
void fxgetgroupname(FXWString& result, FXuint gid);
// Ten characters as in a long directory listing: the type, then read, write
// and execute of owner, group and others. Set-user-id, set-group-id and the
// sticky bit show 's', 's' and 't' in the execute places whatever the
// execute bits are.
void fxgetpermissions(FXWString& result, FXuint mode);

void fxsleep(FXuint usec);
FXint fxgetpid();

// 0, or -1 with errno, as mkdir(2).
FXint fxmakedir(const FXWString& dir, FXuint mode);
// The working directory; not being able to have it is fatal.
void fxgetcurrentdir(FXWString& result);
// "HOME", kept once read. Unset or empty gives "" and is read again next
// time.
void fxgethomedir(FXWString& result);

// "~" and "~/..." with the home directory in place of the '~'; other paths
// unchanged.
void fxexpand(FXWString& result, const FXWString& path);
// The expanded directory, a '/' unless it ends with one or is empty, then
// the name.
void fxjoinpath(FXWString& result, const FXWString& dir, const FXWString& name);
// The text after the last '/', after any drive prefix ("C:").
void fxfilepart(FXWString& result, const FXWString& path);
// The file part without its last '.' and what follows.
void fxfiletitle(FXWString& result, const FXWString& path);
// The text after the last '.' of the whole path; "" without one.
void fxfileext(FXWString& result, const FXWString& path);
// A directory itself; else the path up to and including its last '/', or the
// working directory for a bare name.
void fxdirpart(FXWString& result, const FXWString& path);

// Examined following links: exists at all / is a directory / a regular file.
FXbool fxexists(const FXWString& path);
FXbool fxisdir(const FXWString& path);
FXbool fxisfile(const FXWString& path);
// Both names, links not followed, are one file.
FXbool fxidentical(const FXWString& a, const FXWString& b);
// "/" or a drive root such as "c:/".
FXbool fxisroot(const FXWString& path);
// The first of "path.~1~", "path.~2~", ... that does not exist.
void fxbakname(FXWString& result, const FXWString& path);
