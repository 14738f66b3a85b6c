#pragma once
// Finding a file along a directory list and putting a finished file in
// place, as the settings files need them.
#include "toolkit/fxdefs.h"

class FXWString;

// The first "directory/name" that exists, the directories taken in order
// from the colon-separated list (empty entries skipped); "" when none.
void fxsearchpath(FXWString& result, const FXWString& pathlist, const FXWString& name);
// Renames from over to, replacing a file there in one step; FALSE, with
// errno, when the file system refuses.
FXbool fxmovefile(const FXWString& from, const FXWString& to);
