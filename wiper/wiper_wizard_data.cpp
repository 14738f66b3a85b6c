/*
 * Holds the wizard's shared choices and resolves the method index to an algorithm that may run.
 */
#include "wiper/wiper_wizard_data.h"

#include "framework/display_messages.h"
#include "wiper/algorithm.h"

namespace {

enum : std::uint32_t {
    msg_wiper_title = 1103,
    msg_algorithm_name = 791,
    msg_algorithm_description = 1430,
};

}  // namespace

WiperWizardData::WiperWizardData()
    : title(displayString(msg_wiper_title)), algorithmName(displayString(msg_algorithm_name)),
      algorithmDescription(displayString(msg_algorithm_description)) {}

std::vector<WAlgorithm*> WiperWizardData::offeredAlgorithms() const {
    std::vector<WAlgorithm*> offered;
    for (std::size_t i = 0; i < fileAlgorithms.algorithmCount(); ++i) {
        WAlgorithm* a = fileAlgorithms.algorithmAt(i);
        // Skipping invalid algorithms shifts the indexes: if the second of three is invalid, index
        // 1 means the third.
        if (a && a->isValid()) offered.push_back(a);
    }
    return offered;
}

WAlgorithm* WiperWizardData::chosenAlgorithm() const {
    const std::vector<WAlgorithm*> offered = offeredAlgorithms();
    // The box's two extra entries lie past the offered algorithms, so choosing either falls back
    // to currentAlgorithm.
    WAlgorithm* chosen = methodIndex >= 0 && std::size_t(methodIndex) < offered.size()
                             ? offered[std::size_t(methodIndex)]
                             : currentAlgorithm;
    return chosen && chosen->isValid() ? chosen : nullptr;
}
