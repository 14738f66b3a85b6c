// The schedule subitem over a scripted model: the pending operations as
// marked-up lines, rebuilt on every entry, the list left empty, and
// nothing done while the subitem has no control.
#include "framework/FXQTextView.h"
#include "framework/FXQWizardLayoutItems.h"
#include "framework/FXQWizardSchedule.h"
#include "framework/operation_list.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/scripted_model.h"
#include "framework/tests/wizard_fixture.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <string>

namespace wizard_schedule_test {

namespace {

// Copies by explicit length, since ICU's getBuffer() does not promise a terminating NUL.
std::u16string str(const icu::UnicodeString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

scripted_model::operation model_op(std::uint32_t code) { return {{{api_op_code, code}, {api_op_duration, 1}}, {}}; }

// How many times the model was put into a list mode.
int builds(const scripted_model& model, std::uint32_t mode) {
    int n = 0;
    // Each match adds 1 through the bool-to-int conversion. Only writes of 1 count, so setting the
    // same mode code to another value is not taken for a build.
    for (const auto& [code, value] : model.changes) n += code == mode && value == 1;
    return n;
}

class WizardSchedule : public tktest::shell_test {
protected:
    // The template uses arguments 0 and 2 only and puts bold tags around the latter, so the test
    // can tell parsed markup from literal text.
    test_message_table messages{scourwell_messages, {{480, u"{0}: <bold>{2}</bold>"}}};
    scripted_model model;
    FXQWizardVerticalItem item{NULL, NULL, FXWString()};
    FXVerticalFrame* frame = new FXVerticalFrame(&shell, 0xC00);

    // Call this before build(), which makes controls only for the subitems the item already holds.
    FXQWizardDASchedule* add(FXuint options = 0, FXuchar flag = 0) {
        auto* s = new FXQWizardDASchedule(NULL, options, flag);
        item.addItem(s);
        return s;
    }
    void build() {
        wiztest::buildItem(&item, 0, frame, NULL);
        // Comes after buildItem() because create() realises the widgets that exist in the tree at
        // that moment.
        shell.create();
    }
};

TEST_F(WizardSchedule, ShowsThePendingOperationsEachEntry) {
    FXQWizardDASchedule* schedule = add();
    build();
    auto* view = dynamic_cast<FXQTextView*>(schedule->control);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getParent(), frame->getLast()) << "no frame of its own without frame options";

    item.refreshAll();
    EXPECT_EQ(str(view->getText()), u"");
    // Even with nothing pending the model is put into the mode once.
    EXPECT_EQ(builds(model, api_op_mode), 1);

    model.pending = {model_op(api_delete), model_op(api_format)};
    item.refreshAll();
    // The count is cumulative: one build from the first entry plus one from this one.
    EXPECT_EQ(builds(model, api_op_mode), 2) << "every entry builds anew";
    EXPECT_EQ(str(view->getText()), u"1: M1002\n2: M1003\n");
    // In "1: M1002" the prefix fills offsets 0 to 2, so offset 4 is the second character of the
    // bold part.
    EXPECT_TRUE(view->getStyleAt(4).flags & TEXTSTYLE_BOLD) << "the entries' markup is kept";
    // operationList is shared, global state; the view keeps its text after the list is emptied.
    EXPECT_EQ(operationList.head, nullptr) << "the list is emptied again";
    // A count of zero means each wait cursor begun during the refresh was also ended.
    EXPECT_EQ(h.app().getWaitCount(), 0u);
    EXPECT_TRUE(schedule->readValue(NULL));
}

TEST_F(WizardSchedule, BackupFlagListsTheBackupsOperations) {
    add(0, 1);
    build();
    item.refreshAll();
    EXPECT_EQ(builds(model, api_backup_op_mode), 1);
    EXPECT_EQ(builds(model, api_op_mode), 0);
}

// build() is left out on purpose, so no control is ever made. One operation is pending, so an
// empty model cannot be the reason that nothing happens. Both the item's refresh and a direct call
// are tried.
TEST_F(WizardSchedule, NothingHappensWithoutAControl) {
    FXQWizardDASchedule* schedule = add();
    model.pending = {model_op(api_delete)};
    item.refreshAll();
    schedule->refresh();
    EXPECT_TRUE(model.changes.empty());
    EXPECT_EQ(h.app().getWaitCount(), 0u);
}

TEST_F(WizardSchedule, FrameOptionsPutTheViewInAFrame) {
    FXQWizardDASchedule* schedule = add(0x1C00);
    build();
    FXWindow* parent = schedule->control->getParent();
    ASSERT_NE(dynamic_cast<FXVerticalFrame*>(parent), nullptr);
    // The outer frame is an FXVerticalFrame too, so the cast alone would also pass for a view
    // placed straight into it.
    EXPECT_NE(parent, frame);
    // The mask leaves out bit 0x40 and everything from 0x4000 up. Within it the frame has 0x3C00,
    // which is the 0x1C00 passed in plus 0x2000.
    EXPECT_EQ(parent->getOptions() & 0x3FBF, 0x3C00u);
    EXPECT_EQ(schedule->control->getOptions() & 0xFFFF, 0x1C00u) << "the view keeps its options";
}

}  // namespace

}  // namespace wizard_schedule_test
