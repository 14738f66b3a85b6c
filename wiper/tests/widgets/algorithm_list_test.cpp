// The pass list: the cells of each kind of pass, rows in pass-list order
// under their own numbers, refills, the three columns and how they share
// the width, and a sort by the pattern column that keeps the pass order.
#include "framework/FXQHeader.h"
#include "framework/FXQList.h"
#include "wiper/algorithm.h"
#include "wiper/algorithm_list.h"
#include "wiper/container.h"
#include "wiper/tests/widgets/widget_screen.h"
#include "wiper/tests/wiper_test_support.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using widget_test::utf8;

// Fixed 00 0A FF once and three times, random 512, a complement, a verify
// twice.
const char kFivePasses[] =
    "[Five]\r\nw=0:10:255\r\nw=0:10:255,3\r\nw=random,512\r\nw=!\r\nv=previous,2\r\n";

// The three cells of a row, "-" for a cell without text.
std::string cells(AlgorithmListItem& row) {
    std::string out;
    for (FXint id = 0; id < 3; ++id) {
        // The text starts as "old", so a cell that claims to have text but writes none shows up as
        // "old" in the result.
        FXWString text = u"old";
        if (id) out += " | ";
        out += row.getCellText(id, text, 0) ? utf8(text) : "-";
    }
    return out;
}

// Shows one algorithm's passes in the list. The list is given the address of the shown pointer, so
// a test changes what is displayed by setting shown and calling refresh(); load() does only the
// first of these.
class PassList : public widget_test::WidgetScreen {
protected:
    explicit PassList(const std::map<std::uint32_t, std::u16string>& table = widget_test::numbered_texts)
        : WidgetScreen(480, 320, false, table) {}

    void SetUp() override {
        subitem = std::make_unique<WizardAlgorithmList>(&shown, 0x2300c00);
        subitem->createControl(page, nullptr, 0);
        up();
    }
    void load(const char* text) {
        ASSERT_TRUE(container.parse(text, std::strlen(text), &random));
        shown = container.algorithmAt(0);
    }
    AlgorithmList* list() { return subitem->list(); }
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (FXint i = 0; i < list()->getNumItems(); ++i)
            out.push_back(cells(*static_cast<AlgorithmListItem*>(list()->retrieveItem(i))));
        return out;
    }

    // The random source is declared before the container that is parsed with it, and the list
    // comes last, so each is destroyed before what it refers to.
    wiper_test::counting_random random;
    WContainer container;
    WAlgorithm* shown = nullptr;
    std::unique_ptr<WizardAlgorithmList> subitem;
};

TEST_F(PassList, EachKindOfPassShowsItsCells) {
    load(kFivePasses);
    // Counted after parsing and before the list is filled, so only draws caused by showing the
    // passes would change it.
    const std::uint32_t drawn = random.drawn;
    subitem->refresh();
    // The values 0:10:255 appear as bytes 00 0A FF. A count of 3 adds "M10 3", while a count of 1
    // adds nothing. The verify's count of 2 appears in no cell.
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "1 | M13 | 000AFF",
                          "2 | M13 | 000AFFM10 3",
                          "3 | M13 | M11 512",
                          "4 | M13 | M9",
                          "5 | M12 | -",
                      }));
    h.run_until_idle();
    EXPECT_EQ(random.drawn, drawn) << "showing a random pass draws nothing";

    // An item that was given no pass has no text in any column.
    AlgorithmListItem empty;
    EXPECT_EQ(cells(empty), "- | - | -");
    FXWString text;
    auto* first = static_cast<AlgorithmListItem*>(list()->retrieveItem(0));
    // Column ids run from 0 to 2; an id on either side of that range is refused.
    EXPECT_FALSE(first->getCellText(3, text, 0));
    EXPECT_FALSE(first->getCellText(-1, text, 0));
}

TEST_F(PassList, RowsFollowThePassListUnderTheirOwnNumbersAndRefillWithoutDuplicates) {
    WAlgorithm a(1, "by hand", &random);
    a.addPattern(a.patternFromNumber(0x55, nullptr));
    // The algorithm owns the pattern from here on, so the raw pointer stays good for all three
    // passes.
    WPattern* p = a.patterns().back().get();
    // The numbers are out of order on purpose: sorting by number would give 3, 7, 12, and
    // renumbering would give 1, 2, 3.
    for (int number : {7, 3, 12}) {
        auto pass = std::make_unique<WPass>(number, WPassKind::Write);
        pass->setPattern(p, 1);
        a.addPass(std::move(pass));
    }
    shown = &a;
    subitem->refresh();
    // Filling twice must still give three rows, not six.
    subitem->refresh();
    EXPECT_EQ(rows(), (std::vector<std::string>{"7 | M13 | 55", "3 | M13 | 55", "12 | M13 | 55"}));
    for (FXint i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<AlgorithmListItem*>(list()->retrieveItem(i))->pass, a.passes()[size_t(i)].get());

    // The wizard shortens the pass list and refills.
    a.removePassesFrom(1);
    // Rows hold raw pass pointers, so the list must be refilled after passes are removed and
    // before any cell is read.
    subitem->refresh();
    EXPECT_EQ(rows(), (std::vector<std::string>{"7 | M13 | 55"}));

    // This also empties the list before the local algorithm goes out of scope, since the fixture's
    // list outlives the test body.
    shown = nullptr;
    subitem->refresh();
    EXPECT_EQ(list()->getNumItems(), 0);
}

TEST_F(PassList, ThreeColumnsTheLastTwoSharingTheWidth) {
    FXQHeader* header = list()->getHeader();
    ASSERT_EQ(header->getNumItems(), 3);
    const std::vector<std::pair<std::string, FXuint>> expected = {{"M7", 0x01}, {"M8", 0x21}, {"M14", 0x120}};
    for (FXint i = 0; i < 3; ++i) {
        const FXQColumnDescription* c = header->getColumn(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->id, i);
        EXPECT_EQ(utf8(c->caption), expected[size_t(i)].first);
        EXPECT_EQ(c->flags, expected[size_t(i)].second);
        EXPECT_EQ(c->order, 0);
    }
    // A column id the list does not know is still accepted: its caption is left alone and it has
    // the default flags.
    FXQColumnDescription unknown;
    unknown.id = 9;
    unknown.caption = u"kept";
    EXPECT_TRUE(list()->describeColumn(unknown));
    EXPECT_EQ(utf8(unknown.caption), "kept");
    EXPECT_EQ(unknown.flags, FXuint(COLUMN_DEFAULT_FLAGS));

    load(kFivePasses);
    subitem->refresh();
    h.run_until_idle();
    const FXint w0 = header->getColumnWidth(0), w1 = header->getColumnWidth(1), w2 = header->getColumnWidth(2);
    ASSERT_GT(w1, 0);
    ASSERT_GT(w2, 0);
    page->resize(page->getWidth() - 120, page->getHeight());
    // The new widths exist only after the layout has run.
    h.run_until_idle();
    EXPECT_EQ(header->getColumnWidth(0), w0) << "the number column keeps its width";
    const FXint n1 = header->getColumnWidth(1), n2 = header->getColumnWidth(2);
    // The last two columns give up the whole 120 between them and keep their proportion: widths of
    // 100 and 200 would become 60 and 120. The tolerance below allows for rounding to whole
    // pixels.
    EXPECT_EQ(n1 + n2, w1 + w2 - 120);
    EXPECT_NEAR(double(n1) / (n1 + n2), double(w1) / (w1 + w2), 0.01) << w1 << " " << w2 << " -> " << n1 << " " << n2;
}

TEST_F(PassList, SortingByThePatternColumnKeepsThePassOrder) {
    // Ordering these cells by text would put 00 and 80 before FF, so a real sort could not go
    // unnoticed.
    load("[a]\r\nw=0xFF\r\nw=0x00\r\nw=random,4\r\nw=0x80\r\n");
    subitem->refresh();
    const std::vector<std::string> before = rows();
    // Sorting twice also covers a list that reverses its direction when the same column is sorted
    // again.
    for (int click = 0; click < 2; ++click) {
        list()->sortByColumn(list()->findColumn(AlgorithmList::COLUMN_PATTERN));
        EXPECT_EQ(rows(), before) << "click " << click;
    }
}

// With the texts a person reads.
class PassListPicture : public PassList {
protected:
    PassListPicture() : PassList(widget_test::picture_texts) {}
};

TEST_F(PassListPicture, Picture) {
    load("[Thorough]\r\n;Three writes and a check.\r\nw=0x55:0xAA\r\nw=!\r\nw=random,512,2\r\n"
         "v=previous\r\nw=0:0:0:0,3\r\n");
    subitem->refresh();
    // A selected row puts the selection's colours into the picture.
    list()->selectItem(1);
    h.run_until_idle();
    grtest::save_screenshot(h.screen());
}

}  // namespace
