// The wiper's wizard over a loop device of the test, found behind a devfs
// tree as a test build of the program finds it: the road a person takes
// from the welcome page to the run, with each page written as a picture,
// and the bytes the run leaves on the device.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "diskio/device_fence.h"
#include "framework/FXQWizardItem.h"
#include "toolkit/FXButton.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "tools/testsupport/loop_device.h"
#include "wiper/algorithm_list.h"
#include "wiper/program_random.h"
#include "wiper/tests/model_over_images.h"
#include "wiper/tests/wiper_test_support.h"
#include "wiper/tests/wizard/wizard_fixture.h"

namespace {

using wizard_test::WiperWizardTest;
using W = FXWiperWizard;

// Compared on the welcome page and again on the schedule page, so a banner that changes along the
// road is noticed.
constexpr FXColor kBanner = 0xFFCC6633;

class WiperWizardRoad : public WiperWizardTest {
protected:
    // Brings the shown page's controls up to the record.
    void showValues() {
        // ASSERT_NE leaves the function it stands in by a plain return, so this helper has to be
        // void.
        FXQWizardPageRecord* rec = wizard->findPage(wizard->getCurrentPage());
        ASSERT_NE(rec, nullptr);
        for (FXQWizardBaseItem* item = rec->items; item; item = item->next) item->showAll();
    }
    AlgorithmList* passList() const { return wizard->data().passList->list(); }
};

TEST_F(WiperWizardRoad, ARandomPassDefinedOnThePagesWipesThePartitionWithTheGeneratorsBytes) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    if (!device_fence_on()) GTEST_SKIP() << "a build without the device fence opens no devices for tests";
    const std::string image = wipe_test::partitioned_image(dir);
    const std::string seedPath = dir.file("seed");
    std::string seedBytes;
    // The step 37 is odd, so the bytes 11, 48, 85 and so on run through all 256 values before they
    // repeat; 2048 bytes are eight such rounds.
    for (int i = 0; i < 2048; ++i) seedBytes += char((i * 37 + 11) & 0xFF);
    std::ofstream(seedPath, std::ios::binary) << seedBytes;
    std::vector<std::uint8_t> expected;
    {
        // The reference generator lives only while the random source points at the seed file, and
        // the wizard gets the same file through seedFile below; the final comparison rests on both
        // drawing the same first words.
        wiper_test::seed_scope scope(seedPath);
        WProgramRandom reference;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t word = reference.next();
            // The low byte of a word comes first: 0x04030201 gives 01 02 03 04. Four words make
            // the 16 bytes of the pattern length chosen later.
            for (int b = 0; b < 4; ++b) expected.push_back(std::uint8_t(word >> (8 * b)));
        }
    }
    {
        // The block ends the life of the loop device before the image file is read back below.
        testsupport::loop_device loop(image);
        // Has to be set before the start, because the bytes expected at the end come from this
        // seed.
        seedFile = seedPath;
        startOverDevices({loop.path()});
        ASSERT_NE(wizard, nullptr);
        ASSERT_EQ(da_get(api_disks), 1u);
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_WELCOME);
        EXPECT_EQ(wizard->getBannerColumn()->getBackColor(), kBanner);
        EXPECT_EQ(wizard->offeredCount(), 0) << "without the program's algorithm file only two entries";
        picture("page0");

        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_TARGETS);
        EXPECT_FALSE(wizard->getNextButton()->isEnabled()) << "nothing chosen yet";
        auto disk = firstDisk();
        ASSERT_NE(disk, nullptr);
        auto partition = itemAt(disk.get(), 2048);
        ASSERT_NE(partition, nullptr);
        selection().add(partition.get(), TRUE);
        EXPECT_TRUE(wizard->getNextButton()->isEnabled());
        picture("page2");

        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_AFTER_WIPE) << "a partition without its disk";
        // The lock is read from the model's current selection, so the partition is made current
        // first.
        partition->makeCurrent();
        EXPECT_NE(da_get(api_lock), 0u) << "leaving the targets locks the partition";
        wizard->data().afterWipeChoice = wipe_keep;
        showValues();
        picture("page13");

        next();
        // With no algorithm offered, the record's default index 0 already stands for a new
        // algorithm, so Next leads to the pass count.
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_METHOD);
        picture("page3");
        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_PASS_COUNT);
        picture("page7");
        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_PASS_LIST);
        ASSERT_NE(wizard->data().currentAlgorithm, nullptr);
        // One row, from the record's default pass count of 1.
        ASSERT_EQ(passList()->getNumItems(), 1);
        passList()->selectItem(0);
        picture("page8");

        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_PASS_EDITOR);
        // The editor opens on the kind of the selected pass; 0 is a fixed pattern, which a new
        // pass starts with.
        EXPECT_EQ(wizard->data().passKind, 0);
        EXPECT_FALSE(wizard->data().complementAllowed) << "the first pass is among those edited";
        // Kind 1 is a random pattern; its 16 bytes match the four words drawn by the reference.
        wizard->data().passKind = 1;
        wizard->data().randomLength = 16;
        showValues();
        picture("page9");

        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_PASS_LIST);
        // Passes count from 1 and list rows from 0, so this is the pass of row 0.
        WPattern* pattern = wizard->data().currentAlgorithm->getPass(1)->pattern();
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->kind(), WPatternKind::Random);
        EXPECT_EQ(pattern->length(), 16);
        // A selected row would send Next to the pass editor again; with none selected the road
        // goes on to the save question.
        passList()->deselectItem(0);
        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_SAVE_QUESTION);
        const std::uint64_t history = da_get(api_history_len);
        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_SCHEDULE);
        EXPECT_GT(da_get(api_history_len), history) << "the wipe is queued";
        EXPECT_EQ(wizard->getBannerColumn()->getBackColor(), kBanner);
        picture("page14");

        next();
        EXPECT_EQ(wizard->finishDialogs, 1);
        EXPECT_TRUE(app->errors.empty());
        EXPECT_EQ(da_get(api_cancel_flag), 0u);
        EXPECT_TRUE(wizard->isFinished());
        // Stops the program while the loop device still exists.
        stop();
    }
    const std::vector<char> after = wipe_test::read_all(image);
    ASSERT_EQ(after.size(), 16u << 20);
    const std::size_t first = 2048 * 512, length = 8192 * 512;
    for (std::size_t i = 0; i < length; ++i) {
        // The random pattern is drawn once and repeated over the whole partition, so byte i equals
        // byte i % 16 of the expected ones.
        ASSERT_EQ(std::uint8_t(after[first + i]), expected[i % 16]) << "byte " << i << " of the partition";
    }
    // The bytes on both sides of the partition still hold the image's fill, so the wipe kept to
    // its edges.
    EXPECT_EQ(std::uint8_t(after[first - 1]), 0x33);
    EXPECT_EQ(std::uint8_t(after[first + length]), 0x33);
}

}  // namespace
