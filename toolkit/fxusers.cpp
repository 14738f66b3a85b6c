// The only calls of the password and group databases in the toolkit. In a
// static link glibc warns that they need its shared NSS modules at run
// time; keeping them in this one object file keeps that warning in one
// known place.
#include "toolkit/FXWString.h"
#include "toolkit/fxcodepage.h"
#include "toolkit/fxfilenames.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// The decoded name, or the id in decimal. Ids are unsigned, so they are
// printed as such.
void nameOrId(FXWString& result, const char* name, FXuint id) {
    if (name) {
        FXwchar* wide = NULL;
        fxdecodealloc(&wide, name, NULL);
        result = wide;
        delete[] wide;
    } else {
        result.format(u"%u", id);
    }
}

size_t bufferSize(int which) {
    long n = sysconf(which);
    return n > 0 ? size_t(n) : 16384;
}

}  // namespace

void fxgetusername(FXWString& result, FXuint uid) {
    std::vector<char> buf(bufferSize(_SC_GETPW_R_SIZE_MAX));
    struct passwd pw;
    struct passwd* found = NULL;
    while (getpwuid_r(uid_t(uid), &pw, buf.data(), buf.size(), &found) == ERANGE) buf.resize(buf.size() * 2);
    nameOrId(result, found ? found->pw_name : NULL, uid);
}

void fxgetgroupname(FXWString& result, FXuint gid) {
    std::vector<char> buf(bufferSize(_SC_GETGR_R_SIZE_MAX));
    struct group gr;
    struct group* found = NULL;
    while (getgrgid_r(gid_t(gid), &gr, buf.data(), buf.size(), &found) == ERANGE) buf.resize(buf.size() * 2);
    nameOrId(result, found ? found->gr_name : NULL, gid);
}
