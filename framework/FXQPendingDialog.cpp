/*
 * Shows a running operation with a description, a step bar or a note, an overall bar and an
 * estimate of the time left. Worker threads call the public setters, which take the GUI lock and
 * run the matching onCmd handler directly; the message map offers the same handlers to messages.
 * The estimate comes from the overall bar and the clock, so the overall total has to be set before
 * progress is reported, and startTiming marks the moment from which elapsed time counts.
 */
#include "framework/FXQPendingDialog.h"

#include "files/text/formatting.h"
#include "framework/FXQTextView.h"
#include "framework/FXQuenmarApp.h"
#include "framework/display_messages.h"
#include "graphics/events/gui_lock.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXProgressBar.h"
#include "toolkit/FXSwitcher.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/FXTrace.h"

#include <cstdint>
#include <ctime>
#include <initializer_list>

#include <unicode/fmtable.h>

FXDEFMAP(FXQPendingDialog) FXQPendingDialogMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, FXQPendingDialog::onKeyPress),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, FXQPendingDialog::onCmdCancel),
    FXMAPFUNC(SEL_COMMAND, FXQPendingDialog::ID_SETDESCRIPTION, FXQPendingDialog::onCmdSetDescription),
    FXMAPFUNC(SEL_COMMAND, FXQPendingDialog::ID_SETSTEPPROGRESS, FXQPendingDialog::onCmdSetStepProgress),
    FXMAPFUNC(SEL_COMMAND, FXQPendingDialog::ID_SETSTEPTOTAL, FXQPendingDialog::onCmdSetStepTotal),
    FXMAPFUNC(SEL_COMMAND, FXQPendingDialog::ID_SETOPERATION, FXQPendingDialog::onCmdSetOperation),
    FXMAPFUNC(SEL_COMMAND, FXQPendingDialog::ID_SELECTPANEL, FXQPendingDialog::onCmdSelectPanel),
    FXMAPFUNC(SEL_COMMAND, FXQPendingDialog::ID_SETOVERALLPROGRESS, FXQPendingDialog::onCmdSetOverallProgress),
    FXMAPFUNC(SEL_COMMAND, FXQPendingDialog::ID_SETOVERALLTOTAL, FXQPendingDialog::onCmdSetOverallTotal),
};

FXIMPLEMENT(FXQPendingDialog, FXDialogBox, FXQPendingDialogMap, ARRAYNUMBER(FXQPendingDialogMap))

namespace {

// Texts, by their numbers in scourwell's message table.
constexpr std::uint32_t kNoteText = 1105;
constexpr std::uint32_t kOperationText = 1106;
constexpr std::uint32_t kTimeCaptionText = 1107;
constexpr std::uint32_t kRemainingText = 1108;
constexpr std::uint32_t kAltNoteText = 1109;
constexpr std::uint32_t kCancelText = 1494;
constexpr std::uint32_t kOverADayText = 1080;
constexpr std::uint32_t kHoursText = 1081;    // {0} hours, {1} minutes
constexpr std::uint32_t kMinutesText = 1082;  // {0} minutes, {1} seconds
constexpr std::uint32_t kSecondsText = 1085;  // {0} seconds

constexpr FXint kBaseWidth = 370;
constexpr FXint kBaseHeight = 400;
constexpr FXint kPanelHeight = 30;
constexpr FXint kButtonWidth = 80;
constexpr FXint kButtonHeight = 25;
// A lower estimate is shown at once, a higher one after this many seconds.
constexpr FXlong kSteadyInterval = 10;

// The number travels in the pointer itself and is never dereferenced. An FXuint put in by
// valueData comes back unchanged from dataValue.
void* valueData(FXuint value) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)); }
FXuint dataValue(void* ptr) { return FXuint(reinterpret_cast<std::uintptr_t>(ptr)); }

// The pattern with integer arguments; a worker calls this inside the GUI
// lock, and format_message makes a formatter of its own for each call.
FXWString formatted(std::uint32_t number, std::initializer_list<int32_t> values) {
    // There is room for two arguments and further values are dropped. An empty list leaves the
    // count at 0, for a pattern without placeholders.
    icu::Formattable arguments[2];
    int32_t count = 0;
    for (int32_t v : values)
        if (count < 2) arguments[count++].setLong(v);
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    format_message(displayString(number), arguments, count, out, status);
    return FXWString(out);
}

}  // namespace

// Whole seconds of a clock that setting the time of day does not move, so such a change cannot
// distort the estimate.
FXlong FXQPendingDialog::monotonicClock() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return FXlong(now.tv_sec);
}

// Clock and lock are called through these static pointers, so replacing one affects every dialog.
// lockGui and unlockGui belong together and must be replaced as a pair.
FXlong (*FXQPendingDialog::clockSeconds)() = FXQPendingDialog::monotonicClock;
void (*FXQPendingDialog::lockGui)() = gr_lock;
void (*FXQPendingDialog::unlockGui)(bool) = gr_unlock;

FXQPendingDialog::FXQPendingDialog(FXWindow* owner, const FXWString& title, FXuint opts, FXint x, FXint y, FXint w,
                                   FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXDialogBox(owner, title, opts, x, y, w, h, pl, pr, pt, pb, hs, vs) {
    auto* columns = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);

    // Pictures by name come only from the framework application's cache.
    if (getApp()->isMemberOf(&FXQuenmarApp::metaClass)) {
        // The logo is asked for only when the banner was found. Without a banner no side panel is
        // made, which is why the size and colour methods test sidePanel.
        banner = getApp()->createIcon("banner.png", 0, 0, 0, TRUE);
        if (banner) logo = getApp()->createIcon("quenmar.png", 0, 0, 0, TRUE);
    }
    if (banner) {
        sidePanel = new FXVerticalFrame(columns, FRAME_LINE | LAYOUT_FILL_Y | LAYOUT_FIX_WIDTH, 0, 0,
                                        banner->getWidth(), 0, 0, 0, 0, 0, 0, 0);
        const FXuint pictureOptions = JUSTIFY_LEFT | LAYOUT_FILL_Y | LAYOUT_CENTER_X;
        new FXLabel(sidePanel, FXWString(), banner, pictureOptions, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXLabel(sidePanel, FXWString(), logo, pictureOptions, 0, 0, 0, 0, 0, 0, 0, 0);
    }

    auto* column = new FXVerticalFrame(columns, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

    auto* descriptionFrame = new FXVerticalFrame(column, FRAME_LINE | LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_SIDE_RIGHT,
                                                 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    descriptionFrame->setBackColor(getApp()->getBackColor());
    description = new FXQTextView(descriptionFrame, NULL, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);

    auto* progress = new FXVerticalFrame(column, LAYOUT_FILL_X | LAYOUT_SIDE_RIGHT, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4);
    operationLabel = new FXLabel(progress, displayString(kOperationText), NULL, JUSTIFY_LEFT | LAYOUT_FILL_X, 0, 0, 0,
                                 0, 2, 2, 2, 2);
    // A long name is cut and ends in "...".
    operationLabel->setTextStyle(TEXTSTYLE_SINGLELINE | TEXTSTYLE_ELLIPSIS);
    // The switcher shows one child at a time, picked by its index in order of creation: step bar
    // 0, note 1, other note 2. The PANEL_ values must follow this order. The fixed height keeps
    // the rows below in place when the panel changes.
    panels = new FXSwitcher(progress, LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_FIX_HEIGHT, 0, 0, 0, kPanelHeight, 0, 0,
                            0, 0);
    stepBar = new FXProgressBar(panels, NULL, 0, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0,
                                0, 2, 2, 2, 2);
    noteLabel = new FXLabel(panels, displayString(kNoteText), NULL, JUSTIFY_LEFT | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2,
                            2);
    altNoteLabel = new FXLabel(panels, displayString(kAltNoteText), NULL, JUSTIFY_LEFT | LAYOUT_FILL_X, 0, 0, 0, 0, 2,
                               2, 2, 2);
    auto* timeRow = new FXHorizontalFrame(progress, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    timeCaption = new FXLabel(timeRow, displayString(kTimeCaptionText), NULL,
                              JUSTIFY_BOTTOM | JUSTIFY_LEFT | LAYOUT_FILL_Y, 0, 0, 0, 0, 2, 2, 2, 2);
    remainingLabel = new FXLabel(timeRow, displayString(kRemainingText), NULL,
                                 JUSTIFY_BOTTOM | JUSTIFY_RIGHT | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    overallBar = new FXProgressBar(progress, NULL, 0, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FIX_HEIGHT,
                                   0, 0, 0, kPanelHeight, 2, 2, 2, 2);

    // Without this option there is no button, so enableCancel has to test for it, and onKeyPress
    // keeps keys from the base class.
    if (opts & CANCELLABLE) {
        auto* buttons = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4);
        cancelButton = new FXButton(buttons, displayString(kCancelText), NULL, this, FXDialogBox::ID_CANCEL,
                                    FRAME_RAISED | FRAME_THICK | ICON_BEFORE_TEXT | LAYOUT_FIX_WIDTH |
                                        LAYOUT_FIX_HEIGHT | LAYOUT_RIGHT,
                                    0, 0, kButtonWidth, kButtonHeight, 0, 0, 0, 0);
    }
    // Elapsed time counts from construction unless the caller starts it again when the work really
    // begins.
    startTiming();
}

FXQPendingDialog::~FXQPendingDialog() {
    // The pictures came from the application's cache, so they are given back to the application
    // and not deleted.
    if (banner) getApp()->releaseImage(banner);
    if (logo) getApp()->releaseImage(logo);
}

// The side panel adds to the base width: a panel 120 wide gives 490.
FXint FXQPendingDialog::getDefaultWidth() { return kBaseWidth + (sidePanel ? sidePanel->getWidth() : 0); }

FXint FXQPendingDialog::getDefaultHeight(FXint) {
    if (!sidePanel) return kBaseHeight;
    // With a side panel the pictures decide the height, and the base height of 400 is not used.
    return sidePanel->getDefaultHeight() + padtop + padbottom;
}

// Only sets the flag; the dialog is neither hidden nor taken out of its modal loop, and no lock is
// taken.
void FXQPendingDialog::cancel() { cancelled = TRUE; }

// The handler runs on the calling thread before this returns, with nothing queued. A pointer to
// the caller's text therefore has to live only as long as the call.
void FXQPendingDialog::lockedCall(Handler handler, FXuint id, void* data) {
    lockGui();
    (this->*handler)(this, FXSEL(SEL_COMMAND, id), data);
    unlockGui(true);
}

void FXQPendingDialog::setDescription(const FXWString& text) {
    // The const is cast away only to fit the void pointer; the handler casts it back and just
    // reads the text.
    lockedCall(&FXQPendingDialog::onCmdSetDescription, ID_SETDESCRIPTION, const_cast<FXWString*>(&text));
}

void FXQPendingDialog::setStepProgress(FXuint value) {
    lockedCall(&FXQPendingDialog::onCmdSetStepProgress, ID_SETSTEPPROGRESS, valueData(value));
}

void FXQPendingDialog::setStepTotal(FXuint value) {
    lockedCall(&FXQPendingDialog::onCmdSetStepTotal, ID_SETSTEPTOTAL, valueData(value));
}

void FXQPendingDialog::setOperation(const FXWString& text) {
    lockedCall(&FXQPendingDialog::onCmdSetOperation, ID_SETOPERATION, const_cast<FXWString*>(&text));
}

void FXQPendingDialog::showProgressPanel() {
    lockedCall(&FXQPendingDialog::onCmdSelectPanel, ID_SELECTPANEL, valueData(PANEL_PROGRESS));
}

void FXQPendingDialog::showNotePanel() {
    lockedCall(&FXQPendingDialog::onCmdSelectPanel, ID_SELECTPANEL, valueData(PANEL_NOTE));
}

void FXQPendingDialog::showAltNotePanel() {
    lockedCall(&FXQPendingDialog::onCmdSelectPanel, ID_SELECTPANEL, valueData(PANEL_ALT_NOTE));
}

void FXQPendingDialog::setOverallProgress(FXuint value) {
    lockedCall(&FXQPendingDialog::onCmdSetOverallProgress, ID_SETOVERALLPROGRESS, valueData(value));
}

void FXQPendingDialog::setOverallTotal(FXuint value) {
    lockedCall(&FXQPendingDialog::onCmdSetOverallTotal, ID_SETOVERALLTOTAL, valueData(value));
}

// No handler exists for this, so it takes the lock itself. Both branches and the case without a
// button reach the unlock.
void FXQPendingDialog::enableCancel(FXbool enable) {
    lockGui();
    if (cancelButton) {
        if (enable)
            cancelButton->enable();
        else
            cancelButton->disable();
    }
    unlockGui(true);
}

// These four give 0 while their bar does not exist, and unlike the setters they take no lock.
FXuint FXQPendingDialog::getStepProgress() const { return stepBar ? stepBar->getProgress() : 0; }
FXuint FXQPendingDialog::getStepTotal() const { return stepBar ? stepBar->getTotal() : 0; }
FXuint FXQPendingDialog::getOverallProgress() const { return overallBar ? overallBar->getProgress() : 0; }
FXuint FXQPendingDialog::getOverallTotal() const { return overallBar ? overallBar->getTotal() : 0; }

void FXQPendingDialog::startTiming() {
    // With a start at 100, lastShownTime becomes 91. At 101 the difference is 10, which is not
    // above the interval; at 102 it is 11 and the first estimate appears.
    startTime = clockSeconds();
    // So that the first estimate is shown once more than one second passed.
    lastShownTime = startTime - (kSteadyInterval - 1);
    // No positive estimate is lower than 0, so the first one has to come through the time
    // condition.
    lastEstimate = 0;
}

void FXQPendingDialog::setPanelColor(FXColor color) {
    if (!sidePanel) return;
    sidePanel->setBackColor(color);
    // The labels paint their own backgrounds, so colouring the frame alone would leave them in the
    // old colour.
    for (FXWindow* child = sidePanel->getFirst(); child; child = child->getNext()) child->setBackColor(color);
}

FXint FXQPendingDialog::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    // Answering 0 leaves the key unhandled and keeps it from the base class, whose handler would
    // turn Escape into a cancel.
    if (!(options & CANCELLABLE)) return 0;
    return FXDialogBox::onKeyPress(sender, sel, ptr);
}

// Answering 1 marks the command as handled, so the base class's handler does not close the dialog.
// The cancelled flag is set by cancel(), not here.
FXint FXQPendingDialog::onCmdCancel(FXObject*, FXSelector, void*) { return 1; }

FXint FXQPendingDialog::onCmdSetDescription(FXObject*, FXSelector, void* ptr) {
    if (ptr) description->setText(*static_cast<const FXWString*>(ptr));
    return 1;
}

FXint FXQPendingDialog::onCmdSetStepProgress(FXObject*, FXSelector, void* ptr) {
    stepBar->setProgress(dataValue(ptr));
    return 1;
}

FXint FXQPendingDialog::onCmdSetStepTotal(FXObject*, FXSelector, void* ptr) {
    stepBar->setTotal(dataValue(ptr));
    return 1;
}

FXint FXQPendingDialog::onCmdSetOperation(FXObject*, FXSelector, void* ptr) {
    if (ptr) operationLabel->setText(*static_cast<const FXWString*>(ptr));
    return 1;
}

FXint FXQPendingDialog::onCmdSelectPanel(FXObject*, FXSelector, void* ptr) {
    // Each change of panel puts the standard operation text back, so a caller wanting its own text
    // must call setOperation after selecting the panel.
    operationLabel->setText(displayString(kOperationText));
    panels->setCurrent(FXint(dataValue(ptr)), FALSE);
    return 1;
}

FXint FXQPendingDialog::onCmdSetOverallProgress(FXObject*, FXSelector, void* ptr) {
    const FXuint value = dataValue(ptr);
    const FXuint total = overallBar->getTotal();
    fxTraceProgress(value, total);
    // Zero progress would divide by zero, and a value above the total would wrap the unsigned
    // difference. At the total itself nothing is estimated and the label keeps its last text.
    if (value != 0 && value < total) {
        const FXlong now = clockSeconds();
        // Assumes the rest goes at the average pace so far: 30 seconds for 25 of 100 gives 30 * 75
        // / 25 = 90 seconds left.
        const FXdouble estimate = FXdouble(now - startTime) * FXdouble(total - value) / FXdouble(value);
        // Keeps the label from jumping up and down. After 90 was shown, an 88 replaces it at once,
        // while a 95 four seconds later is passed over. lastEstimate is the last value shown, not
        // the last one computed.
        if (estimate < lastEstimate || now - lastShownTime > kSteadyInterval) {
            showRemainingTime(estimate);
            lastShownTime = now;
            lastEstimate = estimate;
        }
    }
    overallBar->setProgress(value);
    return 1;
}

FXint FXQPendingDialog::onCmdSetOverallTotal(FXObject*, FXSelector, void* ptr) {
    // The time left is not worked out again here; the new total counts from the next progress
    // report.
    overallBar->setTotal(dataValue(ptr));
    return 1;
}

void FXQPendingDialog::showRemainingTime(FXdouble estimate) {
    // Only a clock that went back gives no time left: the label keeps what
    // it shows.
    if (estimate <= 0) return;
    // The fraction is cut off for display, while the comparisons below use the full estimate: 60.5
    // reads 1 minute and 0 seconds.
    const FXlong r = FXlong(estimate);
    // The leading unit is not wrapped: exactly an hour reads 60 minutes and
    // exactly a minute 60 seconds, not nothing at all.
    FXWString text;
    // Above a day the text has no numbers. Below that two units are shown: 5400 gives 1 hour and
    // 90 - 60 = 30 minutes, and 125 gives 2 minutes and 5 seconds.
    if (estimate > 86400)
        text = formatted(kOverADayText, {});
    else if (estimate > 3600)
        text = formatted(kHoursText, {int32_t(r / 3600), int32_t(r / 60 - 60 * (r / 3600))});
    else if (estimate > 60)
        text = formatted(kMinutesText, {int32_t(r / 60), int32_t(r % 60)});
    else
        text = formatted(kSecondsText, {int32_t(r)});
    remainingLabel->setText(text);
}
