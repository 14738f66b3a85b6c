#pragma once
// What the partition model knows of a disk: its system name, model,
// geometry, size and interface, one caption and value per row. It shows
// only; the model's current disk stays the one it selected.
#include <cstdint>

#include "toolkit/FXDialogBox.h"

class FXVerticalFrame;

class disk_prop_dlg : public FXDialogBox {
public:
    disk_prop_dlg(FXWindow* owner, uint32_t disk);
    ~disk_prop_dlg() override;

    // Runs the dialog centred on the screen and deletes it.
    static void show(FXWindow* owner, uint32_t disk);
    using FXDialogBox::show;

    // As every top window; then at least as wide as the title's text.
    void layout() override;

    FXVerticalFrame* getLabelColumn() const { return labelColumn; }
    FXVerticalFrame* getValueColumn() const { return valueColumn; }

private:
    void addRow(const char16_t* caption, const FXWString& value);

    FXVerticalFrame* labelColumn = nullptr;
    FXVerticalFrame* valueColumn = nullptr;
};
