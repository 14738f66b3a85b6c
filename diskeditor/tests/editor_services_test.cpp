// The editor's widget factories, window queries, message boxes and the
// progress dialog of long operations, on the framework's application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_progress.h"
#include "diskeditor/sve_services.h"
#include "diskeditor/sve_window_queries.h"
#include "diskeditor/tests/editor_dialog_support.h"
#include "framework/FXQMessageBox.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXDialogBox.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXProgressBar.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXVerticalFrame.h"

namespace editor_services_test {

namespace {

using editor_test::dialog_test;
using editor_test::expected_text16;
using editor_test::text_of;

// The X keysym of the Escape key, which the progress test sends to the dialog.
constexpr FXint key_escape = 0xFF1B;

// Joins the label's separate style getters into one option word, so that a single comparison with
// the expected word catches both a missing and an extra option.
FXuint options_of(FXLabel* w) {
    return w->getJustify() | w->getIconPosition() | w->getFrameStyle() | w->getLayoutHints();
}
// The cast picks the FXLabel overload; without it the call would choose this same function again
// and never end.
FXuint options_of(FXButton* w) { return options_of(static_cast<FXLabel*>(w)) | w->getButtonStyle(); }
// A matrix keeps its own style outside these three getters, so the factory test adds that part
// itself.
FXuint options_of(FXPacker* w) { return w->getFrameStyle() | w->getPackingHints() | w->getLayoutHints(); }

// The order is left, right, top, bottom, so {0, 0, 10, 0} means ten pixels above and nothing
// elsewhere.
struct paddings {
    FXint left, right, top, bottom;
    bool operator==(const paddings&) const = default;
};
template <class W>
paddings paddings_of(W* w) {
    return {w->getPadLeft(), w->getPadRight(), w->getPadTop(), w->getPadBottom()};
}

// Gives each test a fresh dialog to put widgets in. It is only constructed here; a test that needs
// a real window calls create() and, at its end, destroy().
class EditorServices : public dialog_test {
protected:
    // Member initialisers run after the base class's constructor, so root() can already be used
    // here.
    FXDialogBox* dialog = new FXDialogBox(root(), u"T");
    // This body runs before the base class is torn down, so the dialog goes first, and its child
    // widgets with it.
    ~EditorServices() override { delete dialog; }
};

// Calls each factory and compares the result with one table row. Where a row expects only the
// option that was passed, as JUSTIFY_LEFT for the targeted label, the passed option has replaced
// the default ICON_BEFORE_TEXT and was not added to it.
TEST_F(EditorServices, FactoriesGiveTheFixedPaddingsAndOptions) {
    struct row {
        const char* what;
        FXWindow* made;
        paddings pads;
        FXuint options;
    };
    FXLabel* label = make_label(dialog, nullptr);
    FXLabel* targeted = make_label(dialog, u"x", dialog, 7, JUSTIFY_LEFT);
    FXLabel* wide = make_label(dialog, FXWString(u"y"));
    FXMatrix* matrix = make_matrix(dialog, 3, dialog, 8);
    FXTextField* field = make_text_field(dialog, 10, dialog, 9, FRAME_SUNKEN);
    FXButton* button = make_button(dialog, u"b", dialog, 10, FRAME_RAISED);
    FXVerticalFrame* vframe = make_vframe(dialog, dialog, 11, LAYOUT_FILL_X);
    FXHorizontalFrame* hframe = make_hframe(dialog, dialog, 12);
    FXButton* tool = make_tool_button(dialog, u"t", nullptr, dialog, 13);
    const row rows[] = {
        {"label", label, {2, 2, 2, 2}, ICON_BEFORE_TEXT},
        {"label with target", targeted, {2, 2, 2, 2}, JUSTIFY_LEFT},
        {"label of a text", wide, {2, 2, 2, 2}, ICON_BEFORE_TEXT},
        {"matrix", matrix, {4, 4, 4, 4}, MATRIX_BY_COLUMNS},
        {"text field", field, {2, 2, 2, 2}, FRAME_SUNKEN},
        {"button", button, {30, 30, 2, 2}, FRAME_RAISED},
        {"vertical frame", vframe, {4, 4, 4, 4}, LAYOUT_FILL_X},
        {"horizontal frame", hframe, {0, 0, 0, 0}, LAYOUT_FILL_X},
        {"tool button", tool, {2, 2, 2, 2}, BUTTON_TOOLBAR | FRAME_RAISED},
    };
    // Finds the kind of each widget by casting, since the rows hold plain FXWindow pointers and
    // each kind has its own getters.
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The button has to be tried before the label: a button is also a label, and in the label
        // branch its button style would be left out, so the tool button would seem to lack
        // BUTTON_TOOLBAR.
        if (auto* b = dynamic_cast<FXButton*>(r.made)) {
            EXPECT_EQ(paddings_of(b), r.pads);
            EXPECT_EQ(options_of(b), r.options);
        } else if (auto* l = dynamic_cast<FXLabel*>(r.made)) {
            EXPECT_EQ(paddings_of(l), r.pads);
            EXPECT_EQ(options_of(l), r.options);
        } else if (auto* f = dynamic_cast<FXTextField*>(r.made)) {
            EXPECT_EQ(paddings_of(f), r.pads);
            EXPECT_EQ(f->getFrameStyle() | f->getLayoutHints(), r.options);
        } else if (auto* p = dynamic_cast<FXPacker*>(r.made)) {
            EXPECT_EQ(paddings_of(p), r.pads);
            // The matrix style is added only for the matrix row; the two frames add 0 and compare
            // on their packer options alone.
            EXPECT_EQ(options_of(p) | (dynamic_cast<FXMatrix*>(p) ? matrix->getMatrixStyle() : 0), r.options);
            EXPECT_EQ(p->getHSpacing(), 4);
            EXPECT_EQ(p->getVSpacing(), 4);
        }
    }
    EXPECT_TRUE(text_of(label->getText()).empty()) << "a missing message is the empty text";
    EXPECT_EQ(matrix->getNumColumns(), 3);
    // The containers are given a target as well, so each must keep it and be enabled.
    for (FXWindow* w : std::vector<FXWindow*>{matrix, vframe, hframe}) {
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(w->getTarget(), dialog);
    }
    EXPECT_EQ(targeted->getSelector(), 7u);
}

// Checks the row through the button the factory returns: its parent is the row, and the row's
// children in order are the buttons. The argument 2 is the index of the chosen button and 20 the
// space between buttons.
TEST_F(EditorServices, ButtonRowsFocusAndDefaultTheChosenButton) {
    // The ids run on from 61, so the loop below can expect 61 + i; the chosen button, at index 2,
    // has 63.
    const sve_button_spec specs[3] = {{61, u"a"}, {62, u"b"}, {63, u"c"}};
    FXButton* chosen = make_button_row(dialog, dialog, 2, 20, specs, 0);
    auto* row = static_cast<FXHorizontalFrame*>(chosen->getParent());
    EXPECT_EQ(paddings_of(row), (paddings{0, 0, 10, 0}));
    EXPECT_EQ(row->getHSpacing(), 20);
    EXPECT_EQ(row->getVSpacing(), 4);
    EXPECT_EQ(options_of(row), PACK_UNIFORM_WIDTH | LAYOUT_CENTER_X);
    std::vector<FXButton*> buttons;
    for (FXWindow* w = row->getFirst(); w; w = w->getNext()) buttons.push_back(static_cast<FXButton*>(w));
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2], chosen);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->getSelector(), FXSelector(61 + i));
        // The chosen button differs from the others in one bit: 0x4106000 is 0x106000 with
        // 0x4000000 added.
        EXPECT_EQ(options_of(buttons[i]), i == 2 ? 0x4106000u : 0x106000u);
        EXPECT_EQ(paddings_of(buttons[i]), (paddings{30, 30, 2, 2}));
    }
    // Each parent remembers only its own focused child, so both links are checked: the dialog must
    // lead to the row and the row to the button.
    EXPECT_EQ(row->getFocus(), chosen) << "the chosen button takes the focus";
    EXPECT_EQ(dialog->getFocus(), row);

    // The returned button is the first of the three, and its parent is the new row. The help
    // button's id, 65, comes from the caller, while 60 and 59 come from the factory.
    FXButton* ok = make_ok_cancel_help(dialog, dialog, 10, 65, 0);
    std::vector<std::pair<FXSelector, std::u16string>> got;
    for (FXWindow* w = ok->getParent()->getFirst(); w; w = w->getNext())
        got.emplace_back(w->getSelector(), text_of(static_cast<FXButton*>(w)->getText()));
    EXPECT_EQ(got, (std::vector<std::pair<FXSelector, std::u16string>>{{60, expected_text16(974)}, {59, expected_text16(1494)}, {65, expected_text16(97)}}));
    EXPECT_EQ(ok->getSelector(), 60u);
    // The same word as the chosen button had above, so OK is the default of this row.
    EXPECT_EQ(options_of(ok), 0x4106000u);
}

TEST_F(EditorServices, WindowQueries) {
    // Focus, selection and positions are asked of live windows here, so the dialog is created and
    // shown first. The frame comes later and needs its own create().
    dialog->create();
    dialog->show(PLACEMENT_SCREEN);
    auto* frame = new FXHorizontalFrame(dialog, 0, 5, 7, 100, 50, 0, 0, 0, 0);
    // The fixed place keeps the field away from the frame's corner, so that its step of the offset
    // sum below is not zero.
    auto* field = new FXTextField(frame, 5, nullptr, 0, LAYOUT_FIX_X | LAYOUT_FIX_Y, 3, 4);
    frame->create();
    // Outer before inner: the dialog places the frame, then the frame places the field.
    dialog->layout();
    frame->layout();

    struct focus_case {
        const char* what;
        FXWindow* focused_child;  // null: the top window holds the focus alone
        FXWindow* innermost;
    };
    const focus_case focus_cases[] = {
        {"no focused child", nullptr, dialog},
        {"a focused field", field, field},
    };
    // Each case first sets or clears the focused child, then focuses the dialog. The application
    // names the dialog as its focus window both times; focus_window() must follow the focused
    // children down from there, to the field in the second case.
    for (const focus_case& c : focus_cases) {
        SCOPED_TRACE(c.what);
        if (c.focused_child)
            c.focused_child->setFocus();
        else if (dialog->getFocus())
            dialog->getFocus()->killFocus();
        dialog->setFocus();
        ASSERT_EQ(app->getFocusWindow(), dialog);
        EXPECT_EQ(focus_window(app.get()), c.innermost);
    }

    // The holder is the window that takes the selection; null means that whichever window has it
    // gives it up.
    struct selection_case {
        const char* what;
        FXWindow* holder;
        bool dialog_owns;
    };
    const FXDragType text_type = 7;
    const selection_case selection_cases[] = {
        {"none holds it", nullptr, false},
        {"a child holds it", frame, true},
        {"the root holds it", root(), false},
    };
    // A selection counts as the dialog's when a window inside it holds it. The root encloses the
    // dialog, so its selection does not count.
    for (const selection_case& c : selection_cases) {
        SCOPED_TRACE(c.what);
        if (c.holder)
            c.holder->acquireSelection(&text_type, 1);
        else if (FXWindow* w = app->getSelectionWindow())
            w->releaseSelection();
        EXPECT_EQ(owns_selection(dialog), c.dialog_owns);
    }
    // The last case left the root holding the selection.
    if (FXWindow* w = app->getSelectionWindow()) w->releaseSelection();

    // Starting from 1 and 2 shows that the offsets are added to the point and do not replace it.
    // The frame's place is read back, since the layout may have moved it from 5, 7.
    FXint x = 1, y = 2;
    offset_to_ancestor(x, y, field, dialog);
    EXPECT_EQ(x, 1 + field->getX() + frame->getX());
    EXPECT_EQ(y, 2 + field->getY() + frame->getY());
    // With the direct parent as ancestor only one step is added, so the result is the field's own
    // position.
    x = 0, y = 0;
    offset_to_ancestor(x, y, field, frame);
    EXPECT_EQ(x, field->getX());
    EXPECT_EQ(y, field->getY());
    dialog->destroy();
}

TEST_F(EditorServices, MessageBoxesGoThroughTheFramework) {
    struct seen {
        std::u16string title;
        std::vector<FXuint> ids;
        std::u16string text;
    };
    // Builds the callback that runs while the box is up: it notes the title and the button ids,
    // then sends the box the command of the button to press, which ends the modal loop. It writes
    // through a reference, so the seen object must outlive the call.
    auto look = [](seen& out, FXuint press) {
        return [&out, press](FXWindow* w) {
            auto* box = static_cast<FXQMessageBox*>(w);
            out.title = text_of(box->getTitle());
            for (FXWindow* b = box->getButtonRow()->getFirst(); b; b = b->getNext()) out.ids.push_back(b->getSelector());
            box->handle(box, FXSEL(SEL_COMMAND, press), nullptr);
        };
    };
    {
        seen info;
        with_modal(look(info, 62), [&] { info_box(root(), FXWString(u"note")); });
        EXPECT_EQ(info.title, expected_text16(900)) << "kind 0";
        EXPECT_EQ(info.ids, std::vector<FXuint>{62}) << "button set 1";
    }
    {
        seen question;
        FXuint answer = 0;
        // The answer is not the pressed button's id: the command 65 comes back as 4.
        with_modal(look(question, 65), [&] { answer = sve_current_ui().messageBox(root(), 3, u"go on?", 0xC); });
        EXPECT_EQ(question.title, expected_text16(899)) << "kind 3";
        EXPECT_EQ(question.ids, (std::vector<FXuint>{65, 69}));
        EXPECT_EQ(answer, 4u) << "Yes goes on";
    }
}

TEST_F(EditorServices, ReadErrorBoxNamesTheSector) {
    // While it lives, the recorder stands in for the interface, so no box opens and no modal loop
    // has to be ended.
    editor_test::scripted_ui recorder;
    read_error_box(root(), 77);
    ASSERT_EQ(recorder.calls_of("messageBox").size(), 1u);
    EXPECT_EQ(recorder.calls_of("messageBox")[0].text, editor_test::expected_text(1276, {77}));
}

// Follows one operation from start to end: the owner is disabled by the modal dialog, both ways to
// cancel only set the caller's flag, and the dialog stays until progress_end().
TEST_F(EditorServices, ProgressDialogIsModalAndCancelsWithoutClosing) {
    progress_end();
    EXPECT_EQ(app->getModalWindow(), nullptr) << "no dialog, nothing to end";

    auto* owner = new FXDialogBox(root(), u"owner", DECOR_TITLE | DECOR_BORDER, 0, 0, 200, 100);
    owner->create();
    owner->show(PLACEMENT_DEFAULT);
    // progress_start() is given no window; it takes the owner from the editor.
    editor_test::the_editor().progress_owner = owner;
    // The dialog writes to this variable when it is cancelled, so it has to live until
    // progress_end().
    FXuchar cancel = 0;
    progress_start(editor_test::the_editor(), FXWString(u"Filling"), &cancel);
    auto* dialog = dynamic_cast<sve_progress*>(app->getModalWindow());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getOwner(), owner);
    EXPECT_EQ(text_of(dialog->getTitle()), u"Filling");
    EXPECT_EQ(dialog->getWidth(), 250);
    EXPECT_TRUE(dialog->shown());
    FXButton* cancel_button = nullptr;
    // The dialog's last child is the frame that holds the button.
    for (FXWindow* w = dialog->getLast()->getFirst(); w; w = w->getNext())
        if (auto* b = dynamic_cast<FXButton*>(w)) cancel_button = b;
    ASSERT_NE(cancel_button, nullptr);
    EXPECT_EQ(cancel_button->getSelector(), 59u);
    EXPECT_EQ(text_of(cancel_button->getText()), expected_text16(1494));
    EXPECT_EQ(dialog->getFocus(), cancel_button->getParent()) << "the cancel button has the focus";
    EXPECT_EQ(cancel_button->getParent()->getFocus(), cancel_button);

    // Each call moves the bar by one, so two calls give 2 of 100.
    progress_step();
    progress_step();
    EXPECT_EQ(dialog->getProgressBar()->getProgress(), 2u);
    EXPECT_EQ(dialog->getProgressBar()->getTotal(), 100u);
    progress_message(17);
    EXPECT_EQ(text_of(dialog->getLabel()->getText()), expected_text16(1270, {17}));

    // A click on the owner is refused while the dialog runs.
    testing::internal::CaptureStderr();
    // The point is 5 pixels in from the owner's left edge and 5 up from its bottom. The refusal
    // shows as the bell character on the error stream, so capturing starts before the click.
    editor_test::click_at(*app, owner->getX() + 5, owner->getY() + owner->getHeight() - 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\a");

    editor_test::press_key(dialog, key_escape);
    EXPECT_EQ(cancel, 1);
    EXPECT_TRUE(dialog->shown()) << "the operation closes it";
    // Cleared so that the click has to set it again.
    cancel = 0;
    // Takes the middle of the button and turns it into root coordinates, which click_at() works
    // in.
    FXint x = cancel_button->getWidth() / 2, y = cancel_button->getHeight() / 2;
    offset_to_ancestor(x, y, cancel_button, root());
    editor_test::click_at(*app, x, y);
    EXPECT_EQ(cancel, 1) << "a click on the button";
    EXPECT_EQ(app->getModalWindow(), dialog);

    progress_end();
    EXPECT_EQ(app->getModalWindow(), nullptr);
    EXPECT_FALSE(progress_open());
    // Ending twice does no harm, as ending before any start did not.
    progress_end();
    // The editor must not keep a pointer to the owner, which is deleted next.
    editor_test::the_editor().progress_owner = nullptr;
    owner->destroy();
    delete owner;
}

}  // namespace

}  // namespace editor_services_test
