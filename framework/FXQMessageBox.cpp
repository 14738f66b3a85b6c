/*
 * Builds a modal message box from a word of button flags, runs it and returns the flag of the
 * button that was pressed. messageBox chooses how to enter the GUI thread's domain and ends in
 * runMessageBox, which looks for a shown owner, has createMessageBox fill in the defaults of the
 * kind, and then executes and deletes the box. Each button sends its flag plus 61 as a command
 * back to the box, where onCmdButton takes the 61 off again and ends the modal loop with the
 * result.
 */
#include "framework/FXQMessageBox.h"

#include "framework/FXQMessages.h"
#include "framework/FXQTextView.h"
#include "framework/FXQuenmarApp.h"
#include "framework/message_box_icons.h"
#include "graphics/screen/screen.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXVerticalFrame.h"

#include <algorithm>
#include <cstdint>
#include <pthread.h>

// The range is the button identifiers with the base added: 0x0001 + 61 = 62 up to 0x1000 + 61 =
// 4157. A new flag above 0x1000 needs a wider range here, or its button does nothing.
FXDEFMAP(FXQMessageBox) FXQMessageBoxMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, FXQMessageBox::onCmdButton),
    FXMAPFUNCS(SEL_COMMAND, 62, 4157, FXQMessageBox::onCmdButton),
};

FXIMPLEMENT(FXQMessageBox, FXDialogBox, FXQMessageBoxMap, ARRAYNUMBER(FXQMessageBoxMap))

namespace {

constexpr FXuint kShowsWindowButton = 0x00800000;
constexpr FXuint kBoxOptions = 0x320000;
constexpr FXint kMaxWidth = 450;
constexpr FXint kMinButtonWidth = 80;

struct ButtonKind {
    FXuint flag;
    FXQMessage label;  // for the first nine; the extra ones read the labels text
};

// The order of the entries is the order of the buttons in the row. FXQ_MESSAGE_COUNT is no text's
// name, so it marks the buttons whose labels the caller supplies.
const ButtonKind kButtons[] = {
    {0x0001, MSG_BOX_BUTTON_0001}, {0x0004, MSG_BOX_BUTTON_0004}, {0x0010, MSG_BOX_BUTTON_0010},
    {0x0020, MSG_BOX_BUTTON_0020}, {0x0040, MSG_BOX_BUTTON_0040}, {0x0080, MSG_BOX_BUTTON_0080},
    {0x0100, MSG_BOX_BUTTON_0100}, {0x0008, MSG_BOX_BUTTON_0008}, {0x0002, MSG_BOX_BUTTON_0002},
    {0x0200, FXQ_MESSAGE_COUNT},   {0x0400, FXQ_MESSAGE_COUNT},   {0x0800, FXQ_MESSAGE_COUNT},
    {0x1000, FXQ_MESSAGE_COUNT},
};

// Field k of a TAB-separated text, empty when it has fewer fields.
FXWString field(const FXWString& labels, FXint k) {
    // For "A<TAB>B", field 1 starts at 2, finds no further tab and runs to the length 3, giving
    // "B"; field 2 finds no second tab and gives the empty text.
    int32_t from = 0;
    for (FXint i = 0; i < k; ++i) {
        const int32_t tab = labels.indexOf(char16_t(u'\t'), from);
        if (tab < 0) return FXWString();
        from = tab + 1;
    }
    int32_t to = labels.indexOf(char16_t(u'\t'), from);
    if (to < 0) to = labels.length();
    FXWString out;
    out.setTo(labels.getBuffer() + from, to - from);
    return out;
}

struct KindDefaults {
    FXQMessage title;
    FXuint buttons;
};

// Indexed by the MBOX_ kind, so the order must match that enum. 0xC asks for two buttons, 0x4 and
// 0x8.
const KindDefaults kKinds[] = {
    {MSG_BOX_TITLE_ERROR, 0x1},
    {MSG_BOX_TITLE_INFORMATION, 0x1},
    {MSG_BOX_TITLE_WARNING, 0x1},
    {MSG_BOX_TITLE_QUESTION, 0xC},
};

}  // namespace

FXQMessageBox::FXQMessageBox(FXWindow* owner, const FXWString& title, const FXWString& text, FXuint buttons,
                             FXIcon* icon, FXuint opts, const FXWString& labels)
    : FXDialogBox(owner, title, opts, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4) {
    // Makes the first getDefaultWidth equalize the buttons before it measures the box.
    flags |= FLAG_RECALC;
    if (owner == getApp()->getRootWindow()) options |= kShowsWindowButton;
    auto* column = new FXVerticalFrame(this, 0xC00, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* top = new FXHorizontalFrame(column, 0x400, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(top, FXWString(), icon, 0x100020, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* view = new FXQTextView(top, NULL, 0, 0x140420);
    view->setText(text);
    buttonRow = new FXHorizontalFrame(column, 0x18808, 0, 0, 0, 0, 20, 20, 0, 0, 20, 4);
    FXint extra = 0;
    for (const ButtonKind& b : kButtons) {
        const bool isExtra = b.label == FXQ_MESSAGE_COUNT;
        if (buttons & b.flag) {
            const FXWString label = isExtra ? field(labels, extra) : FXWString(FXQText(b.label));
            new FXButton(buttonRow, label, NULL, this, b.flag + BUTTON_ID_BASE, 0x106100, 0, 0, 0, 0, 5, 5, 2, 2);
        }
        // Counts extra buttons that are not asked for too, so a label's field depends on the flag
        // alone: with only 0x0400 set, its label is still field 1.
        if (isExtra) ++extra;
    }
    // The position counts the buttons made, not the table's entries: 0x1000000C makes 0x4 and 0x8
    // and picks the second, 0x8. A position past the end of the row picks no default.
    const FXuint position = buttons >> 28;
    FXuint i = 0;
    for (FXWindow* w = buttonRow->getFirst(); w; w = w->getNext(), ++i)
        if (i == position) {
            // It also takes the first focus, so that Return, which a focused
            // button takes for itself, answers the default.
            w->setDefault(TRUE);
            w->setInitial(TRUE);
            break;
        }
}

void FXQMessageBox::equalizeButtons() {
    FXint widest = kMinButtonWidth;
    for (FXWindow* w = buttonRow->getFirst(); w; w = w->getNext()) widest = std::max(widest, w->getDefaultWidth());
    for (FXWindow* w = buttonRow->getFirst(); w; w = w->getNext()) w->setWidth(widest);
    flags &= ~FLAG_RECALC;
}

FXint FXQMessageBox::getDefaultWidth() {
    // The widths must be equal before the base class measures its children, or the result would
    // belong to the old row.
    if (flags & FLAG_RECALC) equalizeButtons();
    const FXint natural = FXDialogBox::getDefaultWidth();
    if (natural <= kMaxWidth) return natural;
    // A long text is held to 450, but the button row may push the box wider: a row of 500 with 10
    // of padding on each side gives 520.
    return std::max(kMaxWidth, buttonRow->getDefaultWidth() + padleft + padright);
}

void FXQMessageBox::layout() {
    equalizeButtons();
    FXDialogBox::layout();
    flags &= ~FLAG_DIRTY;
}

FXint FXQMessageBox::onCmdButton(FXObject*, FXSelector sel, void*) {
    const FXuint id = FXSELID(sel);
    // Cancelling gives 2, the same answer as pressing the 0x0002 button, so callers cannot tell
    // the two apart.
    const FXuint code = id == FXDialogBox::ID_CANCEL ? FXuint(MBOX_CANCELLED) : id - BUTTON_ID_BASE;
    // The target is asked first. If it handles the message, the modal loop is not stopped and the
    // box is not hidden here.
    if (target && target->handle(this, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(static_cast<uintptr_t>(code))))
        return 1;
    getApp()->stopModal(this, FXint(code));
    hide();
    return 1;
}

FXQMessageBox* createMessageBox(FXWindow* owner, FXint kind, const FXWString& text, const FXWString& title,
                                FXuint buttons, const FXWString& labels) {
    FXWString heading = title;
    FXIcon* icon = NULL;
    if (kind >= 0 && kind < 4) {
        const FXQBoxIconPicture& picture = fxqBoxIconPictures[kind];
        // The pictures' alpha channel gives their round and triangular edges.
        icon = owner->getApp()->createIcon(picture.data, picture.size, IMAGE_ALPHA, 0xFF000000);
        // What the caller passed wins; the kind only fills in an empty title and a zero buttons
        // word. For a kind outside 0 to 3 there is no icon and both stay as given.
        if (heading.isEmpty()) heading = FXWString(FXQText(kKinds[kind].title));
        if (buttons == 0) buttons = kKinds[kind].buttons;
    }
    return new FXQMessageBox(owner, heading, text, buttons, icon, kBoxOptions, labels);
}

namespace {

// Holds only pointers to the caller's arguments. They stay valid because messageBox does not
// return before the box has answered.
struct BoxCall {
    FXWindow* owner;
    FXint kind;
    const FXWString* text;
    const FXWString* title;
    FXuint buttons;
    const FXWString* labels;
};

FXint showBox(void* argument) {
    BoxCall* call = static_cast<BoxCall*>(argument);
    return FXint(runMessageBox(call->owner, call->kind, *call->text, *call->title, call->buttons, *call->labels));
}

}  // namespace

FXuint runMessageBox(FXWindow* owner, FXint kind, const FXWString& text, const FXWString& title, FXuint buttons,
                     const FXWString& labels) {
    // Read before the walk up the owner chain, which can leave owner null.
    FXApp* app = owner->getApp();
    while (owner && !owner->shown()) owner = owner->getOwner();
    if (!owner) owner = app->getRootWindow();
    FXQMessageBox* box = createMessageBox(owner, kind, text, title, buttons, labels);
    app->endWaitCursor(TRUE);
    const FXuint code = box->execute(PLACEMENT_SCREEN);
    delete box;
    return code;
}

// Another thread runs the box under the GUI lock taken twice, so that the
// GUI thread stays out until the box closes (the event wait gives up one
// level only). The GUI thread already holds the lock once and keeps it so:
// its waits then give the lock up to other threads as always.
FXuint messageBox(FXWindow* owner, FXint kind, const FXWString& text, const FXWString& title, FXuint buttons,
                  const FXWString& labels) {
    BoxCall call{owner, kind, &text, &title, buttons, &labels};
    // The screen test comes first, so gui_thread is read only once a screen is open.
    if (gr_screen_is_open() && pthread_equal(pthread_self(), gr_screen.gui_thread)) return FXuint(showBox(&call));
    return FXuint(FXQuenmarApp::callLocked(NULL, showBox, &call));
}
