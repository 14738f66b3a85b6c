#pragma once
// A dictionary of texts: each entry owns a 0-terminated UTF-16 copy of the
// text it was given, made on every store and freed on replacement and
// removal. A text holding a 0 unit is stored up to that unit.
#include "toolkit/fox/FXDict.h"

class FXStringDict : public FXDict {
    FXDECLARE(FXStringDict)
protected:
    // A copy of the text; a NULL text is stored as an empty one.
    void* createData(const void* ptr) override;
    void deleteData(void* ptr) override;

public:
    FXStringDict();
    ~FXStringDict() override;

    const FXwchar* insert(const FXWString& ky, const FXwchar* str) {
        return static_cast<const FXwchar*>(FXDict::insert(ky, str));
    }
    const FXwchar* replace(const FXWString& ky, const FXwchar* str, FXbool mrk = FALSE) {
        return static_cast<const FXwchar*>(FXDict::replace(ky, str, mrk));
    }
    const FXwchar* remove(const FXWString& ky) { return static_cast<const FXwchar*>(FXDict::remove(ky)); }
    const FXwchar* find(const FXWString& ky) const { return static_cast<const FXwchar*>(FXDict::find(ky)); }
    const FXwchar* data(FXint pos) const { return static_cast<const FXwchar*>(dict[pos].data); }
};
