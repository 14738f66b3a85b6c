// The pending-operations dialog with its banner and logo, read by name
// from the working directory: the side panel's size and colour, the
// pictures left in the application's cache, and what a person sees of a
// run at 16 bits, with both bars probed.
#include "framework/FXQPendingDialog.h"
#include "framework/FXQTextView.h"
#include "framework/tests/pending_probe.h"
#include "framework/tests/quenmar_fixture.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using fwtest::hand_clock;
using fwtest::PendingProbe;
using fwtest::PictureCountingApp;

// Shows the pending-operations dialog with real artwork and checks its layout, the ownership of
// its icons and the pixels on the screen. The dialog asks for its pictures by bare name, so each
// test copies them into the environment's directory before the application starts. The copy throws
// if the target already exists, so it counts on a fresh directory. The first test compares sizes,
// colours and cached icons; the second feeds in progress on a clock set by hand, runs the waiting
// events, saves the screen and probes it at points translated from widget to root coordinates.
void copy_picture(const std::string& name, const std::string& to) {
    std::filesystem::copy_file(testsupport::beside_program(ARTWORK_DIR) + "/" + name, to);
}

TEST(PendingDialogPictures, TheBannerSetsTheSidePanelAndTheSize) {
    fwtest::app_env env;
    copy_picture("banner.png", env.file("banner.png"));
    copy_picture("quenmar.png", env.file("quenmar.png"));
    test_message_table messages;
    auto app = env.start<PictureCountingApp>(u"prog");
    // The last two arguments, 6 and 8, are the top and bottom pads that return in the expected
    // height below.
    auto* d = new PendingProbe(app->getRootWindow(), u"Pending", 0x220000, 0, 0, 0, 0, 10, 10, 6, 8);
    d->create();

    ASSERT_NE(d->bannerOf(), nullptr);
    ASSERT_NE(d->logoOf(), nullptr);
    EXPECT_EQ(d->bannerOf()->getWidth(), 120);
    EXPECT_EQ(d->bannerOf()->getHeight(), 300);
    EXPECT_EQ(app->asked["banner.png"], 1);
    EXPECT_EQ(app->asked["quenmar.png"], 1) << "the logo is asked for once";
    ASSERT_NE(d->side(), nullptr);
    EXPECT_EQ(d->side()->getWidth(), 120);
    // The width is the 370 of a dialog without a banner plus the banner's 120.
    EXPECT_EQ(d->getDefaultWidth(), 490);
    // The panel's line border, the banner and the logo, then the dialog's
    // top and bottom pads.
    const FXint logoHeight = d->logoOf()->getHeight();
    EXPECT_EQ(d->side()->getDefaultHeight(), 2 + 300 + logoHeight);
    EXPECT_EQ(d->getDefaultHeight(), 2 + 300 + logoHeight + 6 + 8);

    d->setPanelColor(0xFFCC6633);
    EXPECT_EQ(d->side()->getBackColor(), 0xFFCC6633u);
    // The count shows that the loop really visited the banner and the logo; with an empty panel
    // the colour checks would pass without checking anything.
    int children = 0;
    for (FXWindow* w = d->side()->getFirst(); w; w = w->getNext(), ++children)
        EXPECT_EQ(w->getBackColor(), 0xFFCC6633u);
    EXPECT_EQ(children, 2);
    EXPECT_NE(d->getBackColor(), 0xFFCC6633u) << "only the side panel";

    // Deleting the dialog leaves the pictures to the cache.
    FXIcon* banner = d->bannerOf();
    d->destroy();
    delete d;
    // The same pointer must come back for the same name although the dialog is deleted. This holds
    // only if the dialog leaves its icons alone, and reading the width afterwards uses the icon
    // once more.
    EXPECT_EQ(app->createIcon("banner.png", 0, 0, 0, TRUE), banner);
    EXPECT_EQ(banner->getWidth(), 120);
    app->destroy();
}

TEST(PendingDialogPictures, ARunAsAPersonSeesIt) {
    tktest::use_shipped_font();
    hand_clock clock;
    fwtest::app_env env("16", 640, 480);
    copy_picture("banner.png", env.file("banner.png"));
    copy_picture("quenmar.png", env.file("quenmar.png"));
    test_message_table messages(scourwell_messages,
                                {{1105, u"Checking the file system..."},
                                 {1106, u"Preparing..."},
                                 {1107, u"Time left:"},
                                 {1108, u"estimating..."},
                                 {1082, u"{0} min {1} s"},
                                 {1494, u"Cancel"}});
    auto app = env.start<PictureCountingApp>(u"prog");
    auto* d = new PendingProbe(app->getRootWindow(), u"Running the pending operations", 0xB20000);
    d->create();
    d->setPanelColor(0xFFCC6633);
    d->setDescription(u"<bold>2 operations</bold> are being carried out. Do not switch the computer off "
                      u"until they are done.");
    d->show(PLACEMENT_SCREEN);
    hand_clock::now = 0;
    d->startTiming();
    d->setOperation(u"Wiping partition 1 on disk 1 (random pattern, pass 12 of 35)");
    d->setStepTotal(100);
    d->setStepProgress(40);
    d->setOverallTotal(100);
    // With 70 of 100 done after 200 s, the estimate is 200 * 30 / 70 = 85.7 s, which the label
    // shows as 1 min 25 s, the fraction dropped.
    hand_clock::now = 200;
    d->setOverallProgress(70);
    while (app->peekEvent()) app->runOneEvent();
    grtest::save_screenshot(env.screen());

    // Along the middle row of each bar: the share of pixels from `from` to
    // `to` (fractions of the width) unlike the bar's empty end.
    auto filled = [&](FXProgressBar* bar, double from, double to) {
        FXint x = 0, y = 0;
        app->getRootWindow()->translateCoordinatesFrom(x, y, bar, 0, bar->getHeight() / 2);
        const FXint w = bar->getWidth();
        // The sample at 97 % of the width stands for the empty colour, so this helper works only
        // for bars filled to less than that; here they stand at 40 and 70 %.
        const uint32_t empty = grtest::screen_pixel(env.screen(), uint32_t(x + w * 97 / 100), uint32_t(y));
        int unlike = 0, all = 0;
        for (FXint i = FXint(w * from); i < FXint(w * to); ++i, ++all)
            unlike += grtest::screen_pixel(env.screen(), uint32_t(x + i), uint32_t(y)) != empty;
        return double(unlike) / all;
    };
    // The probed stretches stop 5 % short of the fill's edge on either side, so a few pixels of
    // rounding or border do not matter. The filled part needs only a 60 % share of differing
    // pixels, while the empty part must match completely.
    EXPECT_GT(filled(d->step(), 0.05, 0.35), 0.6) << "the step bar is filled to 40 %";
    EXPECT_EQ(filled(d->step(), 0.45, 0.95), 0.0);
    EXPECT_GT(filled(d->overall(), 0.05, 0.65), 0.6) << "the overall bar is filled to 70 %";
    EXPECT_EQ(filled(d->overall(), 0.75, 0.95), 0.0);
    EXPECT_EQ(fwtest::text_of(d->remaining()->getText()), u"1 min 25 s");

    // The banner shows in the side panel, a picture drawn whole.
    const grtest::png_picture picture =
        grtest::read_png(testsupport::beside_program(ARTWORK_DIR) + "/banner.png");
    ASSERT_TRUE(picture.error.empty()) << picture.error;
    auto* bannerLabel = static_cast<FXLabel*>(d->side()->getFirst());
    // The icon need not start at the label's corner, so its own rectangle gives the offset for the
    // probes.
    const FXRectangle at = bannerLabel->getIconRectangle();
    // Compares the three low bytes one by one and ignores the top one. At 16 bits a pixel the
    // channels lose their lowest bits, so a difference up to 8 passes: 200 matches 208 but not
    // 209.
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
        return true;
    };
    for (const auto& [px, py] : {std::pair{5, 5}, std::pair{60, 210}, std::pair{30, 150}}) {
        FXint x = 0, y = 0;
        app->getRootWindow()->translateCoordinatesFrom(x, y, bannerLabel, at.x + px, at.y + py);
        EXPECT_TRUE(near(grtest::screen_pixel(env.screen(), uint32_t(x), uint32_t(y)), picture.at(px, py)))
            << "banner pixel " << px << "," << py;
    }

    // The dialog is destroyed and deleted while its application still exists, and the application
    // goes last.
    d->destroy();
    delete d;
    app->destroy();
}

}  // namespace
