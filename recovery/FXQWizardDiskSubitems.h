#pragma once
// Wizard subitems that put the disk widgets on a page and tie what the
// user selects in them to the model's current disk or partition: the
// partition list, the graphic partition view, the partition sizer, one
// disk tile and the disk list. None of them keeps its control beyond the
// shown page.
#include "framework/FXQWizardSchedule.h"

class FXQPartitionItemId;

class FXQWizardPartitionList : public FXQWizardDABaseSubitem {
public:
    FXuint* diskNumber;  // none: the model's sort disk

    FXQWizardPartitionList(FXuint* diskNumber, FXQPartitionItemId* selected, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    FXbool readValue(void* value) override;
    void showValue() override;
    // Refills the rows from the disk's sorted list; the model's current
    // and sort disks are left as they were.
    void refresh() override;
};

class FXQWizardPartitionView : public FXQWizardDABaseSubitem {
public:
    FXuint* diskNumber;  // none: the model's sort disk
    FXuint frameOptions;  // 0: the view sits straight in the page

    FXQWizardPartitionView(FXuint* diskNumber, FXQPartitionItemId* selected, FXuint options, FXbool framed);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    FXbool readValue(void* value) override;
    void showValue() override;
};

// Stands for the model's operation context: always reports a change.
class FXQWizardPartitionSizer : public FXQWizardDABaseSubitem {
public:
    explicit FXQWizardPartitionSizer(FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    void showValue() override;
};

class FXQWizardDriveView : public FXQWizardDABaseSubitem {
public:
    FXuint* diskNumber;  // none: the model's current disk

    FXQWizardDriveView(FXuint* diskNumber, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    FXbool readValue(void* value) override;
    void showValue() override;
};

// The value is the disk number of the selected row.
class FXQWizardDriveList : public FXQWizardDABaseSubitem {
public:
    FXQWizardDriveList(FXuint* diskNumber, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    FXbool readValue(void* value) override;
    void showValue() override;
    void refresh() override;
};
