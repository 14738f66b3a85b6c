/*
 * Checks the pieces the other editor tests stand on: which service object sve_current_ui()
 * returns, how long the sector cache lives, when editing is allowed, and how titles and patterns
 * are filled in. The seam tests put a scripted_ui on the stack and call through sve_current_ui(),
 * so they also prove that the object installed itself. The remaining tests build an editor_rig,
 * which starts the editor and opens the cache before the test body runs.
 */
#include <gtest/gtest.h>

#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_position.h"
#include "diskeditor/sve_texts.h"
#include "diskeditor/sve_ui.h"
#include "diskeditor/tests/editor_test_support.h"

namespace {

using editor_test::scripted_ui;

// Without a running application the seam asks nothing and so keeps every
// change: the save question answers cancel.
TEST(EditorUi, ApplicationSeamKeepsChangesUnasked) {
    // Taken before a scripted_ui exists, so the last comparison shows that nested scripted objects
    // hand back the very object they replaced.
    sve_ui& application = sve_current_ui();
    EXPECT_EQ(application.askSave(nullptr, nullptr), 2);
    EXPECT_EQ(application.addTimeout(10, nullptr, 1), nullptr) << "no application, no timer";
    EXPECT_EQ(application.addChore(nullptr, 1), nullptr);
    EXPECT_NE(application.collator(), nullptr);
    EXPECT_EQ(application.collator(), application.collator()) << "made once";
    {
        scripted_ui scripted;
        EXPECT_EQ(&sve_current_ui(), &scripted);
        {
            scripted_ui inner;
            EXPECT_EQ(&sve_current_ui(), &inner);
        }
        EXPECT_EQ(&sve_current_ui(), &scripted);
    }
    EXPECT_EQ(&sve_current_ui(), &application);
}

TEST(EditorUi, ScriptedSeamAnswersAndCancels) {
    scripted_ui ui;
    // Two answers are queued, so the third question falls back to 2, the answer that cancels.
    ui.script("askSave", {0, 1});
    EXPECT_EQ(sve_current_ui().askSave(nullptr, nullptr), 0);
    EXPECT_EQ(sve_current_ui().askSave(nullptr, nullptr), 1);
    EXPECT_EQ(sve_current_ui().askSave(nullptr, nullptr), 2) << "the script used up";

    FXuchar cancel = 0;
    // Step 1 must leave the flag at 0 and step 2 set it to 1, through the pointer handed to
    // progressStart.
    ui.cancel_at_step(2);
    sve_current_ui().progressStart(nullptr, FXWString(u"T"), &cancel);
    sve_current_ui().progressStep(1);
    EXPECT_EQ(cancel, 0);
    sve_current_ui().progressStep(2);
    EXPECT_EQ(cancel, 1);
    sve_current_ui().progressEnd();
    EXPECT_EQ(ui.calls_of("progressStep").size(), 2u);
    EXPECT_EQ(ui.calls_of("progressStart")[0].text, "T");
}

TEST(EditorUi, CacheLivesWhileAnyWindowKeepsIt) {
    editor_test::editor_rig rig;  // one window
    sve_lists_open(*rig.editor);  // a second
    sve_position place(rig.disk.get(), 4, 0);
    // Puts a changed sector into the cache, so there is something to survive the first close and
    // to be freed by the second.
    cache_sector_for(editor_test::the_editor(), place)->setByte(place, 0, 1);
    sve_lists_close(*rig.editor);
    ASSERT_NE(rig.editor->cache, nullptr);
    EXPECT_NE(cache_find(editor_test::the_editor(), place), nullptr);
    sve_lists_close(*rig.editor);  // the last: the sector and its records go
    EXPECT_EQ(rig.editor->cache, nullptr);
    EXPECT_EQ(rig.editor->views, nullptr);
    EXPECT_EQ(cache_find(editor_test::the_editor(), place), nullptr);
    EXPECT_EQ(cache_sector_for(editor_test::the_editor(), place), nullptr);
    sve_lists_open(*rig.editor);  // for the rig to close
}

TEST(TestSpecimen, AllowsOnlyTheTestsOwnImages) {
    editor_test::editor_rig rig;
    EXPECT_TRUE(rig.specimen->canEdit());
    EXPECT_TRUE(sve_edit_allowed(editor_test::the_editor(), rig.disk.get()));
    EXPECT_FALSE(sve_edit_allowed(editor_test::the_editor(), nullptr));
    // One image of the test and one foreign path: a single disk outside the root is enough to
    // refuse editing.
    editor_test::test_specimen outside(rig.dir.path());
    outside.add_disk(rig.image);
    outside.add_disk("/etc/hostname");
    EXPECT_FALSE(outside.canEdit());
    editor_test::test_specimen escaping(rig.dir.path());
    // The path begins with the root's text but climbs out of it, so comparing prefixes alone would
    // let it through.
    escaping.add_disk(rig.dir.path() + "/../x.img");
    EXPECT_FALSE(escaping.canEdit());
}

TEST(EditorTexts, TitlePatternAndCodePage) {
    editor_test::editor_rig rig;
    struct row {
        bool edit, read_only;
        const char16_t* title;
    };
    // Either a refused permission or a read-only window is enough to add the read-only word.
    for (const row& r : {row{true, false, u"Sector Viewer"}, row{true, true, u"Sector Viewer (read-only)"},
                         row{false, false, u"Sector Viewer (read-only)"}}) {
        SCOPED_TRACE(testing::Message() << r.edit << r.read_only);
        rig.specimen->edit = r.edit;
        EXPECT_EQ(window_title_base(*rig.editor, r.read_only), icu::UnicodeString(r.title));
    }
    // Arguments are placed by index and not by order: {1} takes "b" and {0} takes "a".
    EXPECT_EQ(format_two(u"{1} after {0}", u"a", u"b"), icu::UnicodeString(u"b after a"));
    EXPECT_STREQ(default_codepage_name(), "windows-1252");
}

}  // namespace
