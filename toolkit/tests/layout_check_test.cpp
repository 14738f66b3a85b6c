// The layout check: each of its three findings on a planted fault, and
// none on the same windows laid out soundly.
#include "toolkit/FXButton.h"
#include "toolkit/FXHeader.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXLayoutCheck.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXScrollWindow.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <string>

using tktest::headless_app;

namespace {

// The findings' first words, in order.
std::string kinds(const FXLayoutCounts& counts) {
    std::string out;
    for (const std::string& f : counts.findings) out += f.substr(0, f.find(' ')) + ";";
    return out;
}

TEST(LayoutCheck, FindsWindowsPastTheirParentTextsWiderThanTheirRoomAndOverlaps) {
    tktest::use_test_font();
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    auto* frame = new FXVerticalFrame(&shell, LAYOUT_EXPLICIT, 0, 0, 200, 100, 0, 0, 0, 0, 0, 0);
    auto* label = new FXLabel(frame, u"A text of some length", NULL, LABEL_NORMAL | LAYOUT_EXPLICIT, 0, 0, 190, 20);
    auto* button = new FXButton(frame, u"Go", NULL, NULL, 0, BUTTON_NORMAL | LAYOUT_EXPLICIT, 0, 30, 60, 20);
    auto* header = new FXHeader(frame, NULL, 0, FXuint(HEADER_NORMAL) | LAYOUT_EXPLICIT, 0, 60, 190, 20);
    header->appendItemText(u"Caption", NULL, 150);
    // A scroll area's content is meant to be larger than its viewport.
    auto* scroller = new FXScrollWindow(&shell, LAYOUT_EXPLICIT, 0, 110, 100, 80);
    new FXVerticalFrame(scroller, LAYOUT_EXPLICIT, 0, 0, 400, 400);
    shell.create();
    shell.show();
    frame->layout();
    for (FXWindow* w : {static_cast<FXWindow*>(label), static_cast<FXWindow*>(button)}) w->layout();

    FXLayoutCounts sound;
    fxCheckLayout(&shell, sound);
    EXPECT_TRUE(sound.findings.empty()) << sound.findings.front();
    EXPECT_GE(sound.windows, 6);

    // Past the frame's right edge, a caption wider than its column, a label
    // narrower than its one word, a button over the label.
    button->position(150, 30, 60, 20);
    header->setItemSize(0, 10);
    label->setText(u"Anunbreakablewordmuchwiderthanthelabelthatholdsitinthecheck");
    label->layout();
    FXLayoutCounts faulty;
    fxCheckLayout(&shell, faulty);
    EXPECT_EQ(kinds(faulty), "TEXT;OUTSIDE;TEXT;") << faulty.findings.size();
    button->position(100, 10, 60, 20);
    header->setItemSize(0, 150);
    label->setText(u"A label");
    label->layout();
    FXLayoutCounts overlap;
    fxCheckLayout(&shell, overlap);
    ASSERT_EQ(kinds(overlap), "OVERLAP;");
    EXPECT_NE(overlap.findings[0].find("FXLabel \"A label\""), std::string::npos) << overlap.findings[0];
    EXPECT_NE(overlap.findings[0].find("FXButton \"Go\""), std::string::npos) << overlap.findings[0];
}

}  // namespace
