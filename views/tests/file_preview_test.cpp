// The preview panel over a file browser on a real temporary tree: the pane
// filled once after half a second of stillness, replaced when the type
// changes, the directory pane for directories and names not made yet, and
// its space line beside what df reports.
#include "files/text/formatting.h"
#include "toolkit/FXLabel.h"
#include "views/FXQFilePreviewPanel.h"
#include "views/tests/file_page_fixture.h"
#include "views/tests/refusing_dir.h"

#include <cstdio>
#include <set>

namespace {

// A default pane that counts its fillings.
class counting_pane : public FXQFileDefaultPreview {
public:
    static inline int fills = 0;
    using FXQFileDefaultPreview::FXQFileDefaultPreview;
    void showItem(FXQFileBrowserItem* item) override {
        if (item) ++fills;
        FXQFileDefaultPreview::showItem(item);
    }
};

FXQFilePreview* makeCountingPane(FXComposite* parent, FXQFileBrowser* browser) {
    return new counting_pane(parent, browser);
}

// What df says of the directory: available and total bytes as the size
// formatter writes them, "{0} of {1}".
std::string dfSpace(const std::string& dir) {
    const std::string command = "df -B1 --output=avail,size '" + dir + "'";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return "df failed";
    char line[256];
    unsigned long long avail = 0, size = 0;
    bool got = false;
    while (std::fgets(line, sizeof line, p))
        if (std::sscanf(line, "%llu %llu", &avail, &size) == 2) got = true;
    ::pclose(p);
    if (!got) return "df failed";
    auto text = [](unsigned long long n) {
        icu::UnicodeString out;
        format_size(out, double(n), size_unit_for_value(double(n), 0), -1);
        return ::bytes(FXWString(out));
    };
    return text(avail) + " of " + text(size);
}

class Preview : public FilePage {
protected:
    FXQFilePreviewPanel* make() {
        panel = new FXQFilePreviewPanel(&shell, browser.get(), LAYOUT_EXPLICIT, 0, 0, 300, 200);
        tktest::bring_up(shell);
        settle();
        return panel;
    }
    FXQFileDefaultPreview* pane() const { return dynamic_cast<FXQFileDefaultPreview*>(panel->getPreview()); }
    FXQFileDirPreview* dirPane() const { return dynamic_cast<FXQFileDirPreview*>(panel->getPreview()); }
    std::string shownName() const { return pane() ? bytes(pane()->getNameLabel()->getText()) : "no pane"; }
    std::string displayNameOf(const char16_t* dir) {
        std::unique_ptr<i_dir> d = open(dir);
        FXQFileBrowserItem item(d.get());
        return bytes(browser->getDisplayName(&item));
    }

    FXQFilePreviewPanel* panel = nullptr;
};

TEST_F(Preview, TenQuickMovesFillThePaneOnceAfterTheLast) {
    FXQFileType ini;
    ini.pattern = u"*.ini";
    ini.previewFactory = makeCountingPane;
    browser->addFileType(ini);
    make();
    counting_pane::fills = 0;
    for (int i = 0; i < 10; ++i) {
        char16_t name[] = u"e00N.ini";
        name[3] = char16_t(u'0' + i);
        makeCurrent(u"big", name);
        settle();
        advance(90);
    }
    ASSERT_NE(dynamic_cast<counting_pane*>(panel->getPreview()), nullptr);
    const FXQFilePreview* first = panel->getPreview();
    EXPECT_EQ(counting_pane::fills, 0);
    EXPECT_FALSE(panel->getPreview()->shown());
    advance(409);
    EXPECT_EQ(counting_pane::fills, 0) << "not before 500 ms after the last move";
    advance(1);
    EXPECT_EQ(counting_pane::fills, 1);
    EXPECT_TRUE(panel->getPreview()->shown());
    EXPECT_EQ(panel->getPreview(), first) << "the pane is kept while the type stays";
    EXPECT_EQ(shownName(), "e009.ini");
}

TEST_F(Preview, DirectoryPaneReplacesTheFilePaneAtOnce) {
    make();
    makeCurrent(u".", u"notes.txt");
    settle();
    advance(500);
    ASSERT_NE(pane(), nullptr);
    EXPECT_EQ(dirPane(), nullptr);
    EXPECT_TRUE(pane()->shown());
    EXPECT_EQ(shownName(), "notes.txt");

    makeCurrent(u".", u"sub");
    settle();
    ASSERT_NE(dirPane(), nullptr) << "replaced at once";
    EXPECT_FALSE(dirPane()->shown()) << "hidden until it is filled";
    advance(500);
    EXPECT_TRUE(dirPane()->shown());
    EXPECT_EQ(shownName(), bytes(browser->getDisplayName(browser->getCurrentItem())));
    EXPECT_TRUE(dirPane()->getSpaceLabel()->shown());

    // With no current item the pane keeps what it shows.
    const std::string before = shownName();
    browser->setCurrentItem(nullptr, TRUE);
    settle();
    advance(500);
    ASSERT_NE(dirPane(), nullptr);
    EXPECT_EQ(shownName(), before);
}

TEST_F(Preview, NameNotMadeYetShowsItsDirectoryWithDfsSpace) {
    make();
    std::unique_ptr<i_dir> sub = open(u"sub");
    FXQFileBrowserItem fresh(sub.get(), FXWString(u"new.ini"), true);
    // Other programs may write while the pane measures the space: df is asked
    // before the pane is made and after its line is read.
    const std::string dfBefore = dfSpace(t.file("sub"));
    browser->setCurrentItem(&fresh, TRUE);
    settle();
    advance(500);
    ASSERT_NE(dirPane(), nullptr) << "the pane of the directory that would hold it";
    EXPECT_EQ(shownName(), displayNameOf(u"sub"));
    ASSERT_TRUE(dirPane()->getSpaceLabel()->shown());
    const std::string shown = bytes(dirPane()->getSpaceLabel()->getText());
    const std::string dfAfter = dfSpace(t.file("sub"));
    if (dfBefore == dfAfter) {
        EXPECT_EQ(shown, dfBefore);
    } else {
        // The free space moved meanwhile: the pane's figure is one of the
        // values in between, and the volume's size is the same.
        const std::string total = dfBefore.substr(dfBefore.find(" of "));
        EXPECT_TRUE(shown.size() > total.size() && shown.ends_with(total)) << shown << " / df: " << dfBefore;
    }
}

TEST_F(Preview, UnreadableSpaceHidesTheLineAndATypeWithoutFactoryHasNoPane) {
    auto spaceless = std::make_unique<refusing_dir>(new posix_dir(t.path()), refusing_dir::refusals{false, true});
    browser = std::make_unique<FXQFileBrowser>(spaceless.get(), &h.app());
    make();
    std::unique_ptr<i_dir> dir(spaceless->open_dir(u"."));
    FXQFileBrowserItem sub(dir.get(), FXWString(u"sub"));
    browser->setCurrentItem(&sub, TRUE);
    settle();
    advance(500);
    ASSERT_NE(dirPane(), nullptr);
    EXPECT_TRUE(dirPane()->shown());
    EXPECT_FALSE(dirPane()->getSpaceLabel()->shown());

    FXQFileType plain;
    plain.pattern = u"*.txt";
    plain.previewFactory = nullptr;
    browser->addFileType(plain);
    FXQFileBrowserItem notes(dir.get(), FXWString(u"notes.txt"));
    browser->setCurrentItem(&notes, TRUE);
    settle();
    EXPECT_EQ(panel->getPreview(), nullptr);
    advance(500);
    EXPECT_EQ(panel->getPreview(), nullptr);
    panel->destroy();
    delete panel;
    browser.reset();
}

}  // namespace
