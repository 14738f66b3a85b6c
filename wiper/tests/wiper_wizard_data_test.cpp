#include "wiper/wiper_wizard_data.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/tests/framework_test_messages.h"
#include "wiper/algorithm.h"

namespace {

TEST(WiperWizardData, NewRecordDefaults) {
    WiperWizardData d;
    EXPECT_EQ(d.methodIndex, 0);
    EXPECT_EQ(d.afterWipeChoice, 2);
    EXPECT_EQ(d.passCount, 1);
    EXPECT_EQ(d.passKind, -1);
    EXPECT_EQ(d.randomLength, 1);
    EXPECT_TRUE(d.patternText == FXWString("00"));
    EXPECT_EQ(d.saveChoice, 0);
    EXPECT_EQ(d.currentAlgorithm, nullptr);
    EXPECT_TRUE(d.selectedPassNumbers.empty());
    EXPECT_EQ(d.operationError.load(), 0);
    EXPECT_EQ(d.chosenAlgorithm(), nullptr);
}

// The method box's entries are the valid algorithms by position, so the
// 128th algorithm of a file (number -128) is offered like the first, and an
// invalid one is skipped; past them the algorithm being defined is chosen.
// The texts come from the program's table; no control or browser is
// attached yet.
TEST(WiperWizardData, NewRecordTextsAndNoControls) {
    test_message_table messages(scourwell_messages, {{1103, u"Wipe"}, {791, u"My method"}, {1430, u"Mine"}});
    WiperWizardData d;
    EXPECT_TRUE(d.title == FXWString(u"Wipe"));
    EXPECT_TRUE(d.algorithmName == FXWString(u"My method"));
    EXPECT_TRUE(d.algorithmDescription == FXWString(u"Mine"));
    EXPECT_TRUE(d.workDirectory.isEmpty());
    EXPECT_EQ(d.methodBox, nullptr);
    EXPECT_EQ(d.diskBrowser, nullptr);
    EXPECT_EQ(d.fileBrowser, nullptr);
    EXPECT_EQ(d.randomLengthSpinner, nullptr);
    EXPECT_EQ(d.patternField, nullptr);
    EXPECT_EQ(d.passList, nullptr);
    EXPECT_EQ(d.descriptionView, nullptr);
}

TEST(WiperWizardData, ChosenAlgorithmByPositionAmongTheValidOnes) {
    WiperWizardData d;
    std::string text;
    for (int i = 1; i <= 130; ++i) {
        text += "[a" + std::to_string(i) + "]\r\n";
        text += i == 2 ? "verify=previous\r\n" : "write=0x00\r\n";
    }
    ASSERT_TRUE(d.fileAlgorithms.parse(text.data(), text.size(), nullptr));
    ASSERT_EQ(d.fileAlgorithms.algorithmCount(), 130u);
    ASSERT_EQ(d.offeredAlgorithms().size(), 129u);
    d.methodIndex = 1;
    EXPECT_STREQ(d.chosenAlgorithm()->name(), "a3");
    d.methodIndex = 126;
    EXPECT_STREQ(d.chosenAlgorithm()->name(), "a128");
    d.methodIndex = 129;
    EXPECT_EQ(d.chosenAlgorithm(), nullptr);
    const std::string own = "[own]\r\nwrite=0xFF\r\n";
    ASSERT_TRUE(d.customAlgorithms.parse(own.data(), own.size(), nullptr));
    d.currentAlgorithm = d.customAlgorithms.algorithmAt(0);
    EXPECT_EQ(d.chosenAlgorithm(), d.currentAlgorithm);
}

}  // namespace
