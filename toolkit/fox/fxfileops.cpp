/*
 * Joins the name to one directory of a list after another until fxexists accepts a path, and moves
 * files by renaming them.
 */
#include "toolkit/fox/fxfileops.h"

#include "toolkit/FXWString.h"
#include "toolkit/fxfilenames.h"
#include "toolkit/fxwfiles.h"

void fxsearchpath(FXWString& result, const FXWString& pathlist, const FXWString& name) {
    FXint n = pathlist.length();
    // Letting start reach n covers an empty list or a trailing colon, whose empty last entry fails
    // the colon > start test.
    for (FXint start = 0; start <= n;) {
        FXint colon = pathlist.indexOf(u':', start);
        if (colon < 0) colon = n;
        if (colon > start) {
            FXWString path(pathlist, start, colon - start);
            if (!path.endsWith(u'/')) path.append(u'/');
            path.append(name);
            if (fxexists(path)) {
                result = path;
                return;
            }
        }
        start = colon + 1;
    }
    result.remove();
}

FXbool fxmovefile(const FXWString& from, const FXWString& to) { return fxrename(from, to) == 0; }
