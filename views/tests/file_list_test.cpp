// The file list over a file browser on a real temporary tree: rows in the
// enumeration's order completed one per loop pass, rebuilds and their
// queue, following and making the current item, columns and sorting.
#include "framework/FXQHeader.h"
#include "framework/FXQList.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXMenuCommand.h"
#include "views/FXQFileList.h"
#include "views/tests/file_page_fixture.h"

#include <algorithm>
#include <cstdint>

namespace {

// The list with its queue in view.
class probe_list : public FXQFileList {
public:
    using FXQFileList::FXQFileList;
    using FXQFileList::refreshQueue;
};

// Notes whether the enumeration ran under the wait cursor.
class waiting_browser : public FXQFileBrowser {
public:
    using FXQFileBrowser::FXQFileBrowser;
    FXuint waitWhileListing = 0;
    FXbool isVisible(i_dir* dir, i_dir::iterator* entry) override {
        if (auto* app = dynamic_cast<tktest::HeadlessApp*>(getApp()))
            waitWhileListing = std::max(waitWhileListing, app->getWaitCount());
        return FXQFileBrowser::isVisible(dir, entry);
    }
};

class FileList : public FilePage {
protected:
    probe_list* make(FXuint opts = 0) {
        list = new probe_list(&shell, browser.get(), opts | LAYOUT_EXPLICIT, 0, 0, 300, 220);
        tktest::bring_up(shell);
        return list;
    }

    std::vector<std::string> ownNames() const {
        std::vector<std::string> out;
        for (FXint i = 0; i < list->getNumItems(); ++i) out.push_back(bytes(row(i)->getFileItem()->ownName()));
        return out;
    }
    FXQFileListItem* row(FXint i) const { return dynamic_cast<FXQFileListItem*>(list->retrieveItem(i)); }
    // The name of the one selected row, or "none".
    std::string selected() const {
        const FXint i = list->nextSelectedItem(-1);
        return i < 0 ? "none" : bytes(row(i)->getFileItem()->ownName());
    }
    // What the browser's own enumeration gives, in its order.
    std::vector<std::string> enumeration() {
        std::vector<std::string> out;
        for (std::unique_ptr<FXQFileBrowserItem> item(browser->nextItem(TRUE)); item; item.reset(browser->nextItem(FALSE)))
            out.push_back(bytes(item->ownName()));
        return out;
    }
    int listings() const { return int(log.listed.size()); }

    probe_list* list = nullptr;
};

TEST_F(FileList, FirstNoticeFillsRowsInEnumerationOrderThenOneRefreshPerPass) {
    browser = std::make_unique<waiting_browser>(root.get(), &h.app());
    const std::vector<std::string> expected = enumeration();
    ASSERT_EQ(expected.size(), 5u);
    make();
    EXPECT_EQ(list->getNumItems(), 0) << "empty until the first notice";
    settle();
    ASSERT_EQ(ownNames(), expected) << "a rebuild does not sort";
    EXPECT_GT(static_cast<waiting_browser*>(browser.get())->waitWhileListing, 0u) << "listed under the wait cursor";
    const FXint n = list->getNumItems();
    for (FXint i = 0; i < n; ++i) {
        FXQFileBrowserItem* file = row(i)->getFileItem();
        FXIcon* first = file->isContainer() ? browser->getIcon(file) : browser->getBuiltinIcon(4);
        EXPECT_EQ(row(i)->getIcon(), first) << expected[size_t(i)];
        EXPECT_EQ(bytes(row(i)->getText()), expected[size_t(i)]);
    }
    EXPECT_EQ(list->getQueueLength(), n);

    for (FXint k = 1; k <= n; ++k) {
        pass();
        EXPECT_EQ(list->getQueueLength(), n - k) << "one row per pass";
        FXQFileListItem* done = row(k - 1);
        EXPECT_EQ(bytes(done->getText()), bytes(browser->getDisplayName(done->getFileItem())));
        EXPECT_EQ(bytes(done->getDescription()), bytes(browser->getDescription(done->getFileItem())));
    }
    pass();
    EXPECT_EQ(list->getQueueLength(), 0);
}

TEST_F(FileList, RebuildAndRemovalKeepTheQueueToRowsOfTheList) {
    make();
    settle();
    const FXint n = list->getNumItems();
    pass();
    pass();
    ASSERT_EQ(list->getQueueLength(), n - 2);

    // A rebuild while rows wait drops them with their rows.
    browser->refresh();
    settle();
    EXPECT_EQ(list->getNumItems(), n);
    ASSERT_EQ(list->getQueueLength(), n);
    EXPECT_EQ(list->refreshQueue.front(), row(0)) << "the new rows are refreshed from the first on";

    // Removing a waiting row takes it out of the queue.
    FXQFileListItem* third = row(2);
    list->removeItem(2);
    EXPECT_EQ(list->getQueueLength(), n - 1);
    EXPECT_EQ(std::count(list->refreshQueue.begin(), list->refreshQueue.end(), third), 0);
    for (int i = 0; i < n + 2; ++i) pass();
    EXPECT_EQ(list->getQueueLength(), 0);
}

TEST_F(FileList, FollowsTheCurrentItemWithoutRebuilding) {
    make();
    settle();
    const int before = listings();
    struct {
        const char16_t* name;
        const char* selected;
    } cases[] = {
        {u"old.ini", "old.ini"},
        {u"sub", "sub"},
        {u"nothere.ini", "none"},  // no row for it: nothing selected
        {u"algoritm.ini", "algoritm.ini"},
    };
    for (const auto& c : cases) {
        makeCurrent(u".", c.name);
        settle();
        EXPECT_EQ(selected(), c.selected) << bytes(FXWString(c.name));
    }
    EXPECT_EQ(listings(), before) << "bits 0x10 in the same directory cost no rebuild";

    // Another directory rebuilds, and selects the row of the current item.
    makeCurrent(u"sub", u"a.ini");
    browser->setCurrentDirectory(open(u"sub").get(), TRUE);
    settle();
    EXPECT_EQ(listings(), before + 1);
    EXPECT_EQ(ownNames(), std::vector<std::string>{"a.ini"});
    EXPECT_EQ(selected(), "a.ini");
}

TEST_F(FileList, ChoosingARowMakesItCurrentAndTellsTheOtherViews) {
    make();
    settle();
    message_log other;
    browser->handle(&other, FXSEL(SEL_CREATE, 0), nullptr);
    const int before = listings();
    const FXint old = list->findRow(std::make_unique<FXQFileBrowserItem>(root.get(), FXWString(u"old.ini")).get());
    ASSERT_GE(old, 0);
    list->getList()->selectItem(old, TRUE);
    ASSERT_NE(browser->getCurrentItem(), nullptr);
    EXPECT_EQ(current(), "old.ini");
    ASSERT_EQ(other.got.size(), 1u);
    EXPECT_EQ(other.got[0], FXSEL(SEL_CHANGED, FXQFileBrowser::ID_NOTIFY));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(other.data[0]), FXQFileBrowser::CHANGED_CURRENT);
    settle();
    EXPECT_EQ(listings(), before) << "its own choice does not rebuild the list";
    EXPECT_EQ(selected(), "old.ini");
    browser->handle(&other, FXSEL(SEL_DESTROY, 0), nullptr);
}

TEST_F(FileList, ColumnsHideAndSortAsDescribed) {
    make();
    settle();
    FXQHeader* header = list->getHeader();
    ASSERT_EQ(header->getNumItems(), 2);
    EXPECT_EQ(list->getSortColumn(), 0) << "the name column sorts from the start";
    EXPECT_EQ(bytes(header->getColumn(0)->caption), "M440");
    EXPECT_EQ(bytes(header->getColumn(1)->caption), "M441");

    // The column menu: the name column is checked and disabled, the
    // description column can be hidden.
    message_log entry0, entry1;
    header->handle(&entry0, FXSEL(SEL_UPDATE, FXQHeader::ID_COLUMN_FIRST + 0), nullptr);
    header->handle(&entry1, FXSEL(SEL_UPDATE, FXQHeader::ID_COLUMN_FIRST + 1), nullptr);
    EXPECT_EQ(std::count(entry0.got.begin(), entry0.got.end(), FXSEL(SEL_COMMAND, ID_DISABLE)), 1);
    EXPECT_EQ(std::count(entry1.got.begin(), entry1.got.end(), FXSEL(SEL_COMMAND, ID_DISABLE)), 0);
    header->handle(&entry1, FXSEL(SEL_COMMAND, FXQHeader::ID_COLUMN_FIRST + 1), nullptr);
    EXPECT_FALSE(header->isColumnShown(1));

    // A click on the name caption sorts, directories first; on the
    // description caption it does not.
    list->handle(header, FXSEL(SEL_COMMAND, FXQListView::ID_HEADER), reinterpret_cast<void*>(std::intptr_t(1)));
    EXPECT_EQ(ownNames(), enumeration()) << "the description column does not sort";
    // The name column is the sort column already, so a click turns its
    // order; ascending puts directories first.
    list->handle(header, FXSEL(SEL_COMMAND, FXQListView::ID_HEADER), nullptr);
    EXPECT_EQ(header->getColumn(0)->order, 1);
    std::vector<std::string> names = ownNames();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 3, names.end()), (std::vector<std::string>{"sub", "big"}));
    list->handle(header, FXSEL(SEL_COMMAND, FXQListView::ID_HEADER), nullptr);
    EXPECT_EQ(ownNames(), (std::vector<std::string>{"big", "sub", "algoritm.ini", "notes.txt", "old.ini"}));
}

TEST_F(FileList, UnsortedOptionAndMissingDirectory) {
    make(FILELIST_UNSORTED);
    settle();
    EXPECT_EQ(list->getSortColumn(), -1);
    EXPECT_EQ(list->getNumItems(), 5);
    list->destroy();
    delete list;
    list = nullptr;

    // A browser without a current directory lists nothing.
    browser = std::make_unique<FXQFileBrowser>(nullptr, &h.app());
    make();
    settle();
    EXPECT_EQ(list->getNumItems(), 0);
    EXPECT_EQ(list->getQueueLength(), 0);
}

}  // namespace
