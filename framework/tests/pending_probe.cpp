/*
 * Test helpers around the pending dialog. A probe counts each cancel command and then passes it on
 * to the base dialog, and an application tallies pictures asked for by name before the base makes
 * them. The clock object swaps the shared clockSeconds pointer on construction and puts
 * monotonicClock back on destruction, so two must not overlap.
 */
#include "framework/tests/pending_probe.h"

namespace fwtest {

FXDEFMAP(PendingProbe) PendingProbeMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, PendingProbe::onCountCancel),
};
FXIMPLEMENT(PendingProbe, FXQPendingDialog, PendingProbeMap, ARRAYNUMBER(PendingProbeMap))

FXint PendingProbe::onCountCancel(FXObject* sender, FXSelector sel, void* ptr) {
    ++cancelCommands;
    return FXQPendingDialog::onCmdCancel(sender, sel, ptr);
}

FXIcon* PictureCountingApp::createIcon(const void* data, FXuint size, FXuint opts, FXColor clr, FXbool byName) {
    if (byName) {
        ++asked[static_cast<const char*>(data)];
        lastOptions = opts;
        lastColour = clr;
    }
    return FXQuenmarApp::createIcon(data, size, opts, clr, byName);
}

FXlong hand_clock::now = 0;

hand_clock::hand_clock() {
    now = 0;
    FXQPendingDialog::clockSeconds = [] { return now; };
}

hand_clock::~hand_clock() { FXQPendingDialog::clockSeconds = FXQPendingDialog::monotonicClock; }

std::map<std::uint32_t, std::u16string> pending_texts(const message_profile& profile) {
    // Compared by address: a copy of recover_messages would get the 1081 numbers.
    const bool recover = &profile == &recover_messages;
    return {
        {recover ? 1018u : 1081u, recover ? u"M1018 {0} {1}" : u"M1081 {0} {1}"},
        {recover ? 1020u : 1082u, recover ? u"M1020 {0} {1}" : u"M1082 {0} {1}"},
        {recover ? 1023u : 1085u, recover ? u"M1023 {0}" : u"M1085 {0}"},
    };
}

std::u16string text_of(const FXWString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

}  // namespace fwtest
