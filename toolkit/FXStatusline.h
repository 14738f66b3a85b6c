#pragma once
// One line of text at the bottom of a window: the help text of the widget
// under the pointer, or of the focused widget, when one offers it; else
// what the target answers; else the normal text the application set.
#include "toolkit/FXLabel.h"

class FXStatusline : public FXLabel {
    FXDECLARE(FXStatusline)
protected:
    FXWString normal;

    FXStatusline();

public:
    explicit FXStatusline(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0);

    // The text shown while nobody offers help; the line shows it at the
    // next update.
    void setNormalText(const FXWString& text);
    const FXWString& getNormalText() const { return normal; }

    // The normal text every new status line starts with: the program's
    // message for it, copied from the message table on first need.
    static const FXWString& defaultNormalText();
    // Copies it again, for a message table loaded after the first copy.
    static void reloadDefaultNormalText();

    void create() override;
    void detach() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;

    FXint onUpdate(FXObject*, FXSelector, void*);
    FXint onCmdSetStringValue(FXObject*, FXSelector, void*);
    FXint onCmdGetStringValue(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXStatusline() override;
};
