#pragma once
// The passes of one wipe algorithm as a three-column list: the pass's
// number, whether it writes or verifies, and what a write pass writes with
// how often. Rows borrow their passes from the algorithm; the list never
// changes the algorithm.
#include "framework/FXQListView.h"
#include "framework/FXQWizardItem.h"

class WAlgorithm;
class WPass;

class AlgorithmListItem : public FXQListViewItem {
    FXDECLARE(AlgorithmListItem)
public:
    WPass* pass = nullptr;  // borrowed

    AlgorithmListItem() {}
    void setPass(WPass* p) { pass = p; }
    // Replaces text by the cell's text; false for a row without a pass, for
    // the pattern column of a verify pass and for unknown columns.
    FXbool getCellText(FXint id, FXWString& text, FXint width) override;
};

class AlgorithmList : public FXQListView {
    FXDECLARE(AlgorithmList)
protected:
    AlgorithmList() {}

public:
    enum : FXint { COLUMN_NUMBER = 0, COLUMN_KIND = 1, COLUMN_PATTERN = 2 };

    AlgorithmList(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0,
                  FXint y = 0, FXint w = 0, FXint h = 0);

    FXQListViewItem* createItem(const FXWString& text, FXIcon* icon, void* ptr) override;
    FXbool describeColumn(FXQColumnDescription& desc) override;
    void createColumns() override;
    // Appends a row for the pass, without telling the target.
    void appendPass(WPass* pass);
    // Empties the list, then a row for every pass of the algorithm in its
    // order; no algorithm leaves the list empty.
    void showAlgorithm(WAlgorithm* algorithm);
};

// The pass list on a wizard page, filled from a variable that holds the
// algorithm to show (a WAlgorithm*, or null). Its selection is read from
// the list itself; it has no value to store.
class WizardAlgorithmList : public FXQWizardBaseSubitem {
public:
    WizardAlgorithmList(WAlgorithm** value, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    void refresh() override;
    AlgorithmList* list() const;
};
