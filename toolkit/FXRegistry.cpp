/*
 * Finds the settings files on disk, feeds them to the parser inherited from FXSettings and writes
 * the changed settings back. read tries the shared places one after another until one yields a
 * file, then adds the user's directory in any case. write makes the directories it needs, and
 * clears the modified flag only once the new file is in place.
 */
#include "toolkit/FXRegistry.h"

#include "toolkit/fox/fxfileops.h"
#include "toolkit/fxdefaulttext.h"
#include "toolkit/fxfilenames.h"
#include "toolkit/fxmemory.h"
#include "toolkit/fxmessages.h"
#include "toolkit/fxwfiles.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Colon-separated like PATH, so both go through the same search.
const FXwchar SYSTEMDIRS[] = u"/etc:/usr/lib:/usr/local/lib";

FXWString join(const FXWString& dir, const FXWString& name) { return dir + u'/' + name; }

// The directory, made when missing; FALSE, with a warning, when it cannot be
// had or is something else.
FXbool haveDirectory(const FXWString& dir) {
    if (!fxexists(dir)) {
        if (fxmakedir(dir, 0777) != 0) {
            fxwarning("%s: unable to create directory.\n", fxdefaulttext(dir).c_str());
            return FALSE;
        }
    } else if (!fxisdir(dir)) {
        fxwarning("%s: is not a directory.\n", fxdefaulttext(dir).c_str());
        return FALSE;
    }
    return TRUE;
}

}  // namespace

FXRegistry::FXRegistry(const FXWString& akey, const FXWString& vkey)
    : applicationkey(akey), vendorkey(vkey) {}

FXbool FXRegistry::readFromDir(const FXWString& dirname, FXbool mark) {
    if (dirname.isEmpty()) return FALSE;
    FXbool ok = FALSE;
    // Goes from the general to the specific. For directory D, vendor V and application A the files
    // are D/Desktop, D/V/V and D/V/A. One readable file is enough for TRUE.
    if (parseFile(join(dirname, u"Desktop"), FALSE)) ok = TRUE;
    if (vendorkey.isEmpty()) {
        if (!applicationkey.isEmpty() && parseFile(join(dirname, applicationkey), mark)) ok = TRUE;
    } else {
        FXWString vendordir = join(dirname, vendorkey);
        if (parseFile(join(vendordir, vendorkey), FALSE)) ok = TRUE;
        if (!applicationkey.isEmpty() && parseFile(join(vendordir, applicationkey), mark)) ok = TRUE;
    }
    return ok;
}

FXbool FXRegistry::read() {
    FXbool ok = FALSE;
    const FXwchar* foxdir = fxgetenv(FXWString(u"FOXDIR"));
    if (foxdir && *foxdir) ok = readFromDir(FXWString(foxdir), FALSE);
    FXWString found;
    // A place counts only if a file was read from it; a directory that exists but holds none of
    // the files lets the search go on.
    if (!ok) {
        fxsearchpath(found, FXWString(SYSTEMDIRS), FXWString(u"foxrc"));
        if (!found.isEmpty()) ok = readFromDir(found, FALSE);
    }
    if (!ok) {
        const FXwchar* path = fxgetenv(FXWString(u"PATH"));
        if (path) {
            fxsearchpath(found, FXWString(path), FXWString(u"foxrc"));
            if (!found.isEmpty()) ok = readFromDir(found, FALSE);
        }
    }
    FXWString home;
    fxgethomedir(home);
    if (!home.isEmpty() && readFromDir(join(home, u".foxrc"), TRUE)) ok = TRUE;
    return ok;
}

FXbool FXRegistry::write() {
    if (!modified) return TRUE;
    if (applicationkey.isEmpty()) return FALSE;
    FXWString home;
    fxgethomedir(home);
    // Without a home directory the path would name the root directory.
    if (home.isEmpty()) return FALSE;
    FXWString dir = join(home, u".foxrc");
    if (!haveDirectory(dir)) return FALSE;
    if (!vendorkey.isEmpty()) {
        dir = join(dir, vendorkey);
        if (!haveDirectory(dir)) return FALSE;
    }
    FXWString target = join(dir, applicationkey);
    wchar_t* wide = NULL;
    // The %ls format needs a wchar_t string, so the path is converted first; the copy is freed
    // once the name is built.
    fxwcsdup(&wide, target);
    FXWString temp;
    // The process id keeps two running copies of the program from writing the same temporary file.
    // It sits beside the target, and the old settings stay untouched until the move.
    temp.format(L"%ls_%d", wide ? wide : L"", fxgetpid());
    std::free(wide);
    // On failure the modified flag stays set, so a later write tries again.
    if (!unparseFile(temp)) return FALSE;
    if (!fxmovefile(temp, target)) {
        fxwarning("Unable to save registry.\n");
        return FALSE;
    }
    modified = FALSE;
    return TRUE;
}
