/*
 * Builds the finish dialog with an extra button whose handler hides the dialog, runs a disk map
 * viewer in its place and then finishes the dialog through the same message as OK.
 */
#include "wiper/Congratulation.h"

#include "framework/display_messages.h"
#include "toolkit/FXButton.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "wiper/DAViewer.h"
#include "wiper/wiper_wizard_texts.h"

FXDEFMAP(Congratulation) CongratulationMap[] = {
    FXMAPFUNC(SEL_COMMAND, Congratulation::ID_VIEW, Congratulation::onView),
};

FXIMPLEMENT(Congratulation, FXQFinishDialog, CongratulationMap, ARRAYNUMBER(CongratulationMap))

namespace {

constexpr FXColor kPanelColor = 0xFFCC6633;
constexpr FXuint kViewButtonOptions = 0x106000;

}  // namespace

Congratulation::Congratulation(FXWindow* owner)
    : FXQFinishDialog(owner, displayString(wiper_text::finish_title), displayString(wiper_text::finish_text)) {
    new FXButton(getButtonRow(), displayString(wiper_text::view_button), nullptr, this, ID_VIEW, kViewButtonOptions,
                 0, 0, 0, 0, 25, 25, 2, 2);
    setPanelColor(kPanelColor);
}

FXint Congratulation::onView(FXObject*, FXSelector, void*) {
    hide();
    {
        // Owned by this dialog's owner, since the dialog itself is hidden by now.
        DAViewer viewer(getOwner());
        viewer.setPanelColor(kPanelColor);
        viewer.execute(PLACEMENT_SCREEN);
        // Whatever result the viewer closed with is dropped, and the dialog ends as accepted.
        handle(this, FXSEL(SEL_COMMAND, ID_ACCEPT), nullptr);
    }
    return 1;
}
