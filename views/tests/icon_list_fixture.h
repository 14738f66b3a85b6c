#pragma once
// The icon list tests' browser, list and fixture: a folder of numbered
// items, columns 0 to 3 filled as "item N", "N", "size N" and "kind", the
// hand-made test face or the shipped font, and a shell to lay out in.
#include "framework/FXQHeader.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/quenmar_fixture.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXPNGIcon.h"
#include "toolkit/fox/FXPNGImage.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/test_font.h"
#include "views/FXQIconGroup.h"
#include "views/FXQIconItem.h"
#include "views/FXQIconList.h"
#include "views/tests/toy_browser.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {


using toy::Item;

constexpr FXint G = 7;   // every glyph of the test face advances 7 pixels
constexpr FXint FH = 10; // and its lines are 10 high
constexpr FXuint MASK = 0xF8FCF8u;  // what a 16-bit screen keeps of a colour

inline std::string utf8(const FXWString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

inline FXWString text(const std::string& s) { return FXWString(icu::UnicodeString::fromUTF8(s)); }

inline std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines of a laid-out cell as they are drawn, "..." included.
inline std::vector<std::string> drawn(const IconCell& c, FXint maxLines) {
    std::vector<std::string> out;
    const FXint lines = FXint(c.lines.size() / 3);
    for (FXint i = 0; i < std::min(lines, maxLines); ++i) {
        const FXint start = c.lines[size_t(3 * i)], end = c.lines[size_t(3 * i + 1)];
        std::string line = utf8(FXWString(icu::UnicodeString(c.text, start, end - start)));
        if ((c.flags & IconCell::CELL_CUT) && i == maxLines - 1) line += "...";
        out.push_back(line);
    }
    return out;
}

// Items of the folder 0 are numbered as the test says; odd and even
// numbers fall into two groups when the list groups them.
class ListBrowser : public toy::Browser {
public:
    std::vector<int> kids = {11, 12, 13};
    iterator* createIterator(const FXQBrowserItem* parent) override {
        return toy::num(parent) == 0 ? new toy::Iterator(kids) : nullptr;
    }
};

class TestList;

// Counts how often its columns are measured.
class CountingItem : public FXQIconItem {
public:
    CountingItem(FXQIconGroup* g, FXQBrowserItem* copy, int* calls) : FXQIconItem(g, copy), counter(calls) {}
    int* counter;
    FXint getColumnNaturalWidth(FXint column) override {
        ++*counter;
        return FXQIconItem::getColumnNaturalWidth(column);
    }
};

// Columns 0 to 3, cells filled when items are made: "item N", "N",
// "size N" and "kind", the three icon sizes on column 0.
class TestList : public FXQIconList {
public:
    TestList(FXComposite* p, FXQBrowser* b, FXuint opts, FXIcon* const* sizes)
        : FXQIconList(p, b, opts), icons(sizes) {}
    FXIcon* const* icons;
    bool grouped = false;
    bool captions = false;
    bool withIcons = true;
    bool fill = true;
    int naturalCalls = 0;
    int paints = 0;

    void addColumns() override {
        for (FXint id = 0; id < 4; ++id) addColumn(id);
    }
    FXbool defineColumn(FXQColumnDescription& c) override {
        FXQIconList::defineColumn(c);
        static const char16_t* names[] = {u"Name", u"Number", u"Size", u"Kind"};
        if (c.id >= 0 && c.id < 4) c.caption = FXWString(names[c.id]);
        return TRUE;
    }
    const void* getGroupKey(const FXQBrowserItem* i) override {
        if (!grouped) return nullptr;
        return reinterpret_cast<const void*>(std::uintptr_t(toy::num(i) % 2 + 1));
    }
    FXQBrowserViewGroup* createGroup(const void* key, const FXQBrowserItem* item) override {
        auto* g = static_cast<FXQIconGroup*>(FXQIconList::createGroup(key, item));
        if (captions) g->setCaption(key == reinterpret_cast<const void*>(2) ? u"Odd items" : u"Even items");
        return g;
    }
    FXQBrowserViewItem* createItem(FXQBrowserViewGroup* g, FXQBrowserItem* copy) override {
        return new CountingItem(static_cast<FXQIconGroup*>(g), copy, &naturalCalls);
    }
    void itemCreated(FXQBrowserViewItem* vi, const FXQBrowserItem* item) override {
        if (!fill) return;
        auto* ii = static_cast<FXQIconItem*>(vi);
        const int n = toy::num(item);
        ii->setText(0, text("item " + std::to_string(n)));
        ii->setText(1, text(std::to_string(n)));
        ii->setText(2, text("size " + std::to_string(n * 3)));
        ii->setText(3, u"kind");
        if (withIcons)
            for (FXint s = 0; s < 3; ++s) ii->setIcon(0, icons[s], s);
    }
    FXint paint(FXDCWindow& dc, FXRectangle& r) override {
        ++paints;
        return FXQIconList::paint(dc, r);
    }
    CountingItem* viewItem(int n) {
        Item it(n);
        return static_cast<CountingItem*>(findItem(&it).viewItem());
    }
    FXQIconGroup* group(int index) {
        auto& gs = getRootContainer()->getChildren();
        auto it = gs.begin();
        std::advance(it, index);
        return static_cast<FXQIconGroup*>(*it);
    }
    using FXQIconList::sortColumn;
    using FXQIconList::sortDirection;
};

struct TestFace {
    explicit TestFace(bool shipped) {
        if (shipped)
            tktest::use_shipped_font();
        else
            tktest::use_test_font();
    }
};

inline tktest::headless_options screen(uint32_t w, uint32_t h) {
    tktest::headless_options o;
    o.width = w;
    o.height = h;
    return o;
}

class ListFixture : public testing::Test {
protected:
    explicit ListFixture(bool shipped = false, uint32_t sw = 400, uint32_t sh = 300)
        : face(shipped), h(screen(sw, sh)), shell(&h.app(), 0, 0, 0, FXint(sw), FXint(sh)) {
        tktest::bring_up(shell);
        const char* names[] = {"small", "large", "medium"};
        for (int s = 0; s < 3; ++s) {
            bytes[s] =
                fileBytes(testsupport::beside_program(ARTWORK_DIR) + "/list-icon-" + names[s] + ".png");
            icons[s] = new FXPNGIcon(&h.app(), bytes[s].data(), FXuint(bytes[s].size()), 0, 0);
            icons[s]->create();
        }
    }
    ~ListFixture() override {
        if (list) {
            list->destroy();
            delete list;
        }
        for (FXIcon* i : icons) delete i;
    }

    TestFace face;
    tktest::headless_app h;
    test_message_table texts{scourwell_messages,
                             {{440, u"Name"}, {891, u"View"}, {892, u"Sort by"}, {893, u"Details"},
                              {894, u"Large icons"}, {895, u"List"}, {896, u"Refresh"}, {897, u"Tiles"}}};
    FXShell shell;
    ListBrowser browser;
    std::vector<uint8_t> bytes[3];
    FXIcon* icons[3] = {};
    TestList* list = nullptr;

    // A list over the browser's folder 0, laid out at the given size.
    TestList* make(FXint w = 300, FXint hgt = 200, FXuint opts = 0, bool folder = true) {
        if (folder) {
            Item zero(0);
            browser.setFolderItem(&zero, FALSE);
        }
        list = new TestList(&shell, &browser, opts, icons);
        tune(*list);
        tktest::settle(h, shell, *list);
        list->position(0, 0, w, hgt);
        pump();
        return list;
    }
    virtual void tune(TestList&) {}
    void pump() {
        h.run_until_idle();
        h.app().refresh();
        h.finish_walk();
        h.run_until_idle();
    }
    FXFont* font() { return h.app().getNormalFont(); }
    uint32_t pixel(FXint x, FXint y) {
        if (x < 0 || y < 0 || x >= shell.getWidth() || y >= shell.getHeight()) {
            ADD_FAILURE() << "(" << x << ", " << y << ") is off the screen";
            return 0xFFFFFFFFu;
        }
        return grtest::screen_pixel(h.screen(), uint32_t(x), uint32_t(y)) & MASK;
    }
    static uint32_t masked(FXColor c) { return c & MASK; }
    // Where a view item lies on the screen (the list sits at the origin).
    FXQPoint at(FXQTerminal* t) {
        FXQPoint p;
        t->toWindow(p);
        return p;
    }
};

}  // namespace
