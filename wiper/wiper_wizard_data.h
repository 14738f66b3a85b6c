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

struct WiperWizardData {
    // The algorithms the method box offers: the valid algorithms of
    // fileAlgorithms in file order.
    std::vector<WAlgorithm*> offeredAlgorithms() const;
    // The algorithm a wipe runs: the offered algorithm at methodIndex, else
    // currentAlgorithm; null when that may not run.
    WAlgorithm* chosenAlgorithm() const;

    std::int32_t methodIndex = 0;
    WContainer fileAlgorithms;
    std::int32_t afterWipeChoice = wipe_reformat;
    // Written by a wipe on the commit's worker, read by the GUI thread.
    std::atomic<int> operationError{0};
    std::int32_t passCount = 1;
    WContainer customAlgorithms;
    WAlgorithm* currentAlgorithm = nullptr;  // borrowed from customAlgorithms
    std::int32_t passKind = -1;
    std::int32_t randomLength = 1;
    FXWString patternText{"00"};
    bool complementAllowed = false;
    std::vector<std::int32_t> selectedPassNumbers;
    std::int32_t saveChoice = 0;
};
