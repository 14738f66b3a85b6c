/*
 * Supplies the dictionary's storage hooks, so that each entry is a heap copy of its text.
 */
#include "toolkit/fox/FXStringDict.h"

#include "toolkit/fxmemory.h"
#include "toolkit/fxmessages.h"

#include <cstdlib>

FXIMPLEMENT(FXStringDict, FXDict, NULL, 0)

FXStringDict::FXStringDict() {}

// Cleared here because a base destructor can no longer reach this class's deleteData.
FXStringDict::~FXStringDict() { clear(); }

void* FXStringDict::createData(const void* ptr) {
    const FXwchar* text = ptr ? static_cast<const FXwchar*>(ptr) : u"";
    FXwchar* copy = fxstrdup(text);
    if (!copy) fxerror("FXStringDict::createData: out of memory.\n");
    return copy;
}

void FXStringDict::deleteData(void* ptr) { std::free(ptr); }
