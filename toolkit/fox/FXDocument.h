#pragma once
// A document: a title, a file name and whether it was changed since it was
// last saved. Widgets ask for the title and the file name with update
// queries and are answered with ID_SETSTRINGVALUE.
#include "toolkit/FXObject.h"
#include "toolkit/FXWString.h"

class FXDocument : public FXObject {
    FXDECLARE(FXDocument)
protected:
    FXWString title;
    FXWString filename;
    FXbool modified;

public:
    enum : FXuint {
        ID_TITLE = 1,
        ID_FILENAME,
        ID_LAST,
    };

    FXDocument();

    void setModified(FXbool mdfy = TRUE) { modified = mdfy; }
    FXbool isModified() const { return modified; }
    void setTitle(const FXWString& name) { title = name; }
    const FXWString& getTitle() const { return title; }
    void setFilename(const FXWString& path) { filename = path; }
    const FXWString& getFilename() const { return filename; }

    FXint onUpdTitle(FXObject*, FXSelector, void*);
    FXint onUpdFilename(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
};
