#include "wiper/wiper_wizard_data.h"

#include "wiper/algorithm.h"

std::vector<WAlgorithm*> WiperWizardData::offeredAlgorithms() const {
    std::vector<WAlgorithm*> offered;
    for (std::size_t i = 0; i < fileAlgorithms.algorithmCount(); ++i) {
        WAlgorithm* a = fileAlgorithms.algorithmAt(i);
        if (a && a->isValid()) offered.push_back(a);
    }
    return offered;
}

WAlgorithm* WiperWizardData::chosenAlgorithm() const {
    const std::vector<WAlgorithm*> offered = offeredAlgorithms();
    WAlgorithm* chosen = methodIndex >= 0 && std::size_t(methodIndex) < offered.size()
                             ? offered[std::size_t(methodIndex)]
                             : currentAlgorithm;
    return chosen && chosen->isValid() ? chosen : nullptr;
}
