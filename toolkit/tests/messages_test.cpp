// Messages, traces and the two fatal routines. A fatal error must first give
// the console back: the test opens a stand-in screen, draws on it, and looks
// at the stand-in's memory after the dying child has closed it.
#include "graphics/contexts/gr_context.h"
#include "graphics/regions/gr_region.h"
#include "graphics/screen/screen.h"
#include "graphics/testsupport/screen_fixture.h"
#include "toolkit/fxmessages.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool allZero(const fbdev_standin& screen) {
    const uint8_t* p = screen.memory();
    return std::all_of(p, p + screen.header().smem_len, [](uint8_t b) { return b == 0; });
}

void paintWhite() {
    GrRegion all;
    all.setRect(GrRect{0, 0, int32_t(gr_screen.width), int32_t(gr_screen.height)});
    gr_screen.screen_context->setForeground(0xFFFFFFFF);
    gr_screen.screen_context->fillRegion(all);
}

class Messages : public ::testing::Test {
protected:
    // The stand-in must outlive the open screen: closing unmaps through it.
    void openScreen(const char* layout, uint32_t width, uint32_t height) {
        screen = std::make_unique<grtest::standin_screen>(grtest::standard_config(layout, width, height));
        ASSERT_TRUE(grtest::open_screen().ok);
        paintWhite();
        ASSERT_FALSE(allZero(*screen->device));
    }
    void TearDown() override {
        gr_close_screen();
        screen.reset();
        fxTraceLevel = 0;
    }
    std::unique_ptr<grtest::standin_screen> screen;
};

TEST_F(Messages, ErrorClosesTheScreenPrintsAndAborts) {
    // The child must share the stand-in's memory with this process: fork it
    // here rather than run the test again in a new process.
    GTEST_FLAG_SET(death_test_style, "fast");
    openScreen("32", 64, 48);

    EXPECT_EXIT(fxerror("FXSettings::%s: NULL key argument.\n", "readStringEntry"),
                ::testing::KilledBySignal(SIGABRT), "^FXSettings::readStringEntry: NULL key argument.\n$");
    EXPECT_TRUE(allZero(*screen->device)) << "the dying process cleared the screen it had open";
}

TEST_F(Messages, ErrorWithoutAScreen) {
    EXPECT_EXIT(fxerror("%s: unable to set video mode %ux%ux%u\n", "Scourwell", 640u, 480u, 16u),
                ::testing::KilledBySignal(SIGABRT), "^Scourwell: unable to set video mode 640x480x16\n$");
}

TEST_F(Messages, AssertLeavesGraphicsModeAndReturns) {
    openScreen("16", 32, 16);

    ::testing::internal::CaptureStderr();
    fxassert("x>0", "file.cpp", 12);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "file.cpp:12: FXASSERT(x>0) failed.\n");
    EXPECT_FALSE(gr_screen_is_open());
    EXPECT_TRUE(allZero(*screen->device));
}

TEST_F(Messages, WarningsAndMessagesKeepTheScreen) {
    openScreen("16", 32, 16);

    ::testing::internal::CaptureStderr();
    fxwarning("%s::%s: no drawable.\n", "FXDCWindow", "begin");
    fxmessage("%d%%\n", 50);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "FXDCWindow::begin: no drawable.\n50%\n");
    EXPECT_TRUE(gr_screen_is_open());
}

TEST_F(Messages, TracePrintsBelowTheLevel) {
    for (FXuint level : {0u, 2u, 3u, 7u}) {
        fxTraceLevel = level;
        ::testing::internal::CaptureStderr();
        fxtrace(2, "trace %d\n", 2);
        std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed, level >= 3 ? "trace 2\n" : "") << "level " << level;
    }
}

}  // namespace
