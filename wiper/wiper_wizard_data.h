#pragma once
// The choices of the wiper's wizard that its pages and the queued wipes
// share: the method, the algorithms offered and being defined, the pass
// editor's state, what becomes of a wiped partition, and the cause of a
// failed wipe.
#include <atomic>
#include <cstdint>
#include <vector>

#include "toolkit/FXWString.h"
#include "wiper/container.h"
#include "wiper/wipe_schedule.h"

class WAlgorithm;
class WiperAlgorithmBox;
class FXQDaBrowser;
class FXQFileBrowser;
class FXQWizardSpinner;
class WizardPatternField;
class WizardAlgorithmList;
class FXQWizardTextView;

// The borrowed controls belong to the wizard's pages and are never deleted
// here; the two browsers are the wizard's, which deletes them before the
// record goes.
struct WiperWizardData {
    // The window title, and the name and description a loaded or saved
    // algorithm starts with, in the program's texts.
    WiperWizardData();

    // The algorithms the method box offers: the valid algorithms of
    // fileAlgorithms in file order.
    std::vector<WAlgorithm*> offeredAlgorithms() const;
    // The algorithm a wipe runs: the offered algorithm at methodIndex, else
    // currentAlgorithm; null when that may not run.
    WAlgorithm* chosenAlgorithm() const;

    FXWString title;
    std::int32_t methodIndex = 0;
    WiperAlgorithmBox* methodBox = nullptr;
    WContainer fileAlgorithms;
    std::int32_t afterWipeChoice = wipe_reformat;
    // Written by a wipe on the commit's worker, read by the GUI thread.
    std::atomic<int> operationError{0};
    // Its selected items are the wipe targets.
    FXQDaBrowser* diskBrowser = nullptr;
    std::int32_t passCount = 1;
    WContainer customAlgorithms;
    WAlgorithm* currentAlgorithm = nullptr;  // borrowed from customAlgorithms
    std::int32_t passKind = -1;
    std::int32_t randomLength = 1;
    FXQWizardSpinner* randomLengthSpinner = nullptr;
    FXWString patternText{"00"};
    WizardPatternField* patternField = nullptr;
    WizardAlgorithmList* passList = nullptr;
    bool complementAllowed = false;
    std::vector<std::int32_t> selectedPassNumbers;
    std::int32_t saveChoice = 0;
    FXQFileBrowser* fileBrowser = nullptr;
    FXWString workDirectory;
    FXWString algorithmName;
    FXWString algorithmDescription;
    FXQWizardTextView* descriptionView = nullptr;
};
