// The method box over algorithm files the test writes: the offered
// algorithms then the two other methods, the description of each entry,
// names and descriptions decoded in their code page, invalid algorithms
// left out, and more than 128 algorithms.
#include "files/posix/posix_dir.h"
#include "framework/FXQTextView.h"
#include "toolkit/FXComboBox.h"
#include "tools/testsupport/temp_dir.h"
#include "wiper/algorithm.h"
#include "wiper/tests/widgets/widget_screen.h"
#include "wiper/wiper_algorithm_box.h"
#include "wiper/wiper_wizard_data.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using widget_test::utf8;

// Puts the method box and its description view on one page, both bound to the same record. Tests
// drive them as a page would: read() fills the record from a file, pick() stores a choice, and
// both views are then told to show the record's state.
class MethodBox : public widget_test::WidgetScreen {
protected:
    // The default table gives each text as its number, so expectations such as "M236" do not
    // depend on wording.
    explicit MethodBox(const std::map<std::uint32_t, std::u16string>& table = widget_test::numbered_texts)
        : WidgetScreen(480, 320, false, table) {}

    void SetUp() override {
        box = std::make_unique<WiperAlgorithmBox>(&record);
        desc = std::make_unique<WiperAlgorithmDesc>(&record, box.get());
        box->createControl(page, nullptr, 0);
        desc->createControl(page, nullptr, 0);
        up();
    }

    // Writes the file as "algoritm.ini", reads it into the record, and
    // brings the box and the description up to date as a page does.
    void read(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the file is opened below. Binary mode keeps the CR LF pairs and the code page
        // bytes as given.
        std::ofstream(t.file("algoritm.ini"), std::ios::binary) << text;
        posix_dir dir(t.path());
        std::unique_ptr<si_file> file(dir.open_file(u"algoritm.ini"));
        // A failed ASSERT leaves only read(), not the test that called it.
        ASSERT_TRUE(file);
        record.fileAlgorithms.clear();
        ASSERT_TRUE(record.fileAlgorithms.load(*file, nullptr));
        // The entries carry pointers to the record's algorithms, so they must be rebuilt after the
        // container is cleared and loaded again.
        box->refresh();
        box->showValue();
        desc->showValue();
    }
    // The user picks an entry: the page stores it and shows every value.
    void pick(FXint index) {
        // This changes only the control's selection; readValue() then carries it into the record,
        // and both views show the result.
        combo()->setCurrentItem(index);
        box->readValue(box->value);
        box->showValue();
        desc->showValue();
        h.run_until_idle();
    }
    FXComboBox* combo() { return static_cast<FXComboBox*>(box->control); }
    std::vector<std::string> entries() {
        std::vector<std::string> out;
        for (FXint i = 0; i < combo()->getNumItems(); ++i) out.push_back(utf8(combo()->getItemText(i)));
        return out;
    }
    // What the text view really displays, as opposed to box->getDescription(), which is the text
    // the box works out.
    std::string described() { return utf8(static_cast<FXQTextView*>(desc->control)->getText()); }

    testsupport::temp_dir t;
    // Members are destroyed in reverse order, so the record outlives the box and the box outlives
    // the description view that points to it.
    WiperWizardData record;
    std::unique_ptr<WiperAlgorithmBox> box;
    std::unique_ptr<WiperAlgorithmDesc> desc;
};

TEST_F(MethodBox, ThreeAlgorithmsGiveFiveEntriesEachWithItsDescription) {
    read("[Zero]\r\n;Writes zeros once.\r\nw=0\r\n"
         "[Plain]\r\nw=0xFF\r\n"
         "[Twice]\r\n;Ones,\r\n;then zeros.\r\nw=0xFF\r\nw=0\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"Zero", "Plain", "Twice", "M236", "M789"}));
    EXPECT_EQ(combo()->getNumVisible(), 5);
    for (FXint i = 0; i < 3; ++i) EXPECT_EQ(combo()->getItemData(i), record.fileAlgorithms.algorithmAt(size_t(i)));
    // The last two entries stand for methods that are not in the file, so they carry no algorithm.
    EXPECT_EQ(combo()->getItemData(3), nullptr);
    EXPECT_EQ(combo()->getItemData(4), nullptr);
    EXPECT_EQ(described(), "Writes zeros once. ");

    struct pick_case {
        FXint index;
        std::string description;
    };
    // Entry 1 has no description and is picked right after M790, which shows that the old text is
    // cleared. In entry 2 each description line adds its text and one blank, hence the blank at
    // the end.
    const std::vector<pick_case> cases = {
        {3, "M237"}, {4, "M790"}, {1, ""}, {2, "Ones, then zeros. "}, {0, "Writes zeros once. "}};
    for (const pick_case& c : cases) {
        pick(c.index);
        EXPECT_EQ(record.methodIndex, c.index);
        EXPECT_EQ(utf8(box->getDescription()), c.description) << c.index;
        EXPECT_EQ(described(), c.description) << c.index;
    }

    // An index past the entries changes nothing.
    record.methodIndex = 9;
    // The last valid index is 4. Entry 0 was picked last, so its selection and text must remain.
    box->showValue();
    desc->showValue();
    EXPECT_EQ(combo()->getCurrentItem(), 0);
    EXPECT_EQ(described(), "Writes zeros once. ");
}

TEST_F(MethodBox, NamesAndDescriptionsAreDecodedInTheFilesCodePage) {
    // Byte E8 is U+010D in windows-1250 but U+00E8 in windows-1252, so a wrong code page would
    // show in both the name and the description.
    read("[COMMON]\r\nCP = windows-1250\r\n\r\n[Ma\xE8ka]\r\n;\xE8ist\xE9\r\nw=0\r\n");
    ASSERT_EQ(entries().size(), 3u);
    EXPECT_EQ(entries()[0], "Ma\u010Dka");
    EXPECT_EQ(described(), "\u010Dist\u00E9 ");
}

TEST_F(MethodBox, OnlyValidAlgorithmsAreOfferedAndTheEntriesMapToThem) {
    read("[First]\r\nw=1\r\n[Checks first]\r\nv=1\r\nw=1\r\n[Third]\r\n;third\r\nw=3\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"First", "Third", "M236", "M789"}));
    // The second algorithm verifies before any write and is left out, so entry 1 stands for
    // algorithm 2: positions in the box and in the container differ.
    EXPECT_EQ(combo()->getItemData(1), record.fileAlgorithms.algorithmAt(2));
    pick(1);
    EXPECT_EQ(record.chosenAlgorithm(), record.fileAlgorithms.algorithmAt(2));
    EXPECT_EQ(described(), "third ");
    // With two algorithms offered, entry 2 is already the first of the other methods, although the
    // file holds three algorithms.
    pick(2);
    EXPECT_EQ(described(), "M237") << "n is the number of offered algorithms";
    EXPECT_EQ(record.chosenAlgorithm(), record.currentAlgorithm);
    pick(3);
    EXPECT_EQ(described(), "M790");
}

TEST_F(MethodBox, MoreThan128AlgorithmsAreAllOffered) {
    std::string text;
    for (int i = 1; i <= 130; ++i) text += "[A" + std::to_string(i) + "]\r\n;number " + std::to_string(i) + "\r\nw=1\r\n";
    read(text);
    ASSERT_EQ(entries().size(), 132u);
    EXPECT_EQ(entries()[128], "A129");
    EXPECT_EQ(combo()->getItemData(128), record.fileAlgorithms.algorithmAt(128));
    // Entry 128 is the 129th algorithm, the first one past the 128 mark.
    pick(128);
    EXPECT_EQ(described(), "number 129 ");
    EXPECT_EQ(record.chosenAlgorithm(), record.fileAlgorithms.algorithmAt(128));
    pick(130);
    EXPECT_EQ(described(), "M237");
}

class MethodBoxPicture : public MethodBox {
protected:
    MethodBoxPicture() : MethodBox(widget_test::picture_texts) {}
};

TEST_F(MethodBoxPicture, Picture) {
    read("[Quick zero]\r\n;One pass of zeros over the whole area. Fast; enough for most disks.\r\nw=0\r\n"
         "[Three passes]\r\n;Ones, zeros, then random data, and a check that the random data is on the "
         "disk.\r\nw=0xFF\r\nw=0\r\nw=random,512\r\nv=previous\r\n");
    pick(1);
    grtest::save_screenshot(h.screen());
    // Two algorithms take entries 0 and 1, so this is the first method that does not come from the
    // file.
    pick(2);
    grtest::save_screenshot(h.screen(), "-define-new");
}

}  // namespace
