#pragma once
// The file-type box of a file-choosing page: lists the browser's file-name
// filters and makes the chosen one current.
#include "toolkit/FXComboBox.h"
#include "views/FXQFileBrowser.h"

class FXQFileNameFilter : public FXComboBox {
    FXDECLARE(FXQFileNameFilter)
protected:
    FXQFileBrowser* browser;
    FXbool attached;
    FXQFileNameFilter();

public:
    FXQFileNameFilter(FXComposite* p, FXQFileBrowser* browser, FXuint opts = 0, FXint x = 0, FXint y = 0,
                      FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2,
                      FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);
    ~FXQFileNameFilter() override;

    void create() override;
    void destroy() override;
    // Only a change of the filters refills the box.
    void propagateChanges(FXuint bits) override;

    FXint onFilterChosen(FXObject*, FXSelector, void*);
};
