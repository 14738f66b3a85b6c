// Progress outside a run: the splash over "splash.png" (its size, the
// progress along its bottom, the damaged part of the picture painted), the
// small progress dialog without it, the phase and lock progress that feed
// them, and the main loop that ends the image splash for good.
#include "framework/FXQProgressDialog.h"
#include "framework/FXQSplashDialog.h"
#include "framework/tests/da_app_fixture.h"
#include "framework/tests/scripted_model.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXProgressBar.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using fwtest::DaAppTest;

// Ends the innermost loops when its chore runs.
class Stopper : public FXObject {
    FXDECLARE(Stopper)
public:
    FXint onChore(FXObject*, FXSelector, void*) {
        // The 0 given here is what run() returns to the test.
        FXApp::instance()->stop(0);
        return 1;
    }
};

}  // namespace

// The id 1 must match the one passed to addChore, or the chore would not reach onChore and the
// loop would go on.
FXDEFMAP(Stopper) StopperMap[] = {FXMAPFUNC(SEL_CHORE, 1, Stopper::onChore)};
FXIMPLEMENT(Stopper, FXObject, StopperMap, ARRAYNUMBER(StopperMap))

namespace {

class Splash : public DaAppTest {
protected:
    scripted_model model;
    // To be called before the first progress call of a test, since the kind of splash is settled
    // when it is made.
    void with_picture() {
        std::filesystem::copy_file(testsupport::beside_program(ARTWORK_DIR) + "/splash.png",
                                   env.file("splash.png"));
    }
    // Like percent(), this follows the splash pointer unchecked, so call it only while a splash
    // exists.
    std::u16string message() const { return fwtest::text_of(app->getSplash()->getLabel()->getText()); }
    FXuint percent() const { return app->getSplash()->getProgressBar()->getProgress(); }
};

TEST_F(Splash, ThePictureSplashHasThePicturesSizeAndItsProgressAlongTheBottom) {
    with_picture();
    model.current[api_letter] = 'C';
    // 3,000,000,000 times 100 does not fit in 32 bits, and both counts lie above 2^31. Only a wide
    // unsigned product divided by 4,000,000,000 gives 75.
    app->phaseProgress(4, 0, 3000000000u, 4000000000u);
    auto* splash = dynamic_cast<FXQSplashDialog*>(app->getSplash());
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->shown());
    EXPECT_EQ(app->getModalWindow(), splash);
    EXPECT_EQ(splash->getWidth(), 400);
    EXPECT_EQ(splash->getHeight(), 300);
    EXPECT_EQ(fwtest::text_of(splash->getTitle()), u"M159");
    EXPECT_EQ(message(), u"M15 C:");
    EXPECT_EQ(percent(), 75u) << "a 64-bit product";
    FXWindow* content = splash->getFirst();
    EXPECT_EQ(content->getX(), 0);
    EXPECT_EQ(content->getWidth(), 400);
    // The content ends exactly at the picture's lower edge and starts below 200, so it covers less
    // than the bottom third of the picture.
    EXPECT_EQ(content->getY() + content->getHeight(), 300);
    EXPECT_GT(content->getY(), 200);

    // A lock pass reports to the same splash with its own text.
    app->lockProgress(4, 1, 4);
    // The second kind of progress reuses the window and changes only its text and bar: 1 of 4 is
    // 25 percent.
    EXPECT_EQ(app->getSplash(), splash);
    EXPECT_EQ(message(), u"M804 C:");
    EXPECT_EQ(percent(), 25u);

    // The end of the pass closes it.
    app->phaseProgress(4, 0, 9, 9);
    EXPECT_EQ(app->getSplash(), nullptr);
    EXPECT_EQ(app->getModalWindow(), nullptr);
}

TEST_F(Splash, APaintCopiesOnlyTheDamagedPartOfThePicture) {
    with_picture();
    app->showSplashProgress(u"", 0);
    auto* splash = static_cast<FXQSplashDialog*>(app->getSplash());
    while (app->peekEvent()) app->runOneEvent();
    const FXint x = splash->getX(), y = splash->getY();
    {
        // The inner block ends the drawing context before any pixel is read back.
        FXDCWindow dc(splash);
        dc.setForeground(FXRGB(255, 0, 255));
        // Fills only the part above the progress strip, where the picture is visible, so that
        // whatever paint() copies stands out from the fill.
        dc.fillRectangle(0, 0, 400, 200);
        FXRectangle damaged(30, 40, 10, 10);
        splash->paint(dc, damaged);
    }
    // Read back from the screen instead of computed, since a 16-bit screen may round the colour.
    const uint32_t magenta = grtest::screen_pixel(env.screen(), uint32_t(x + 5), uint32_t(y + 5));
    const grtest::png_picture picture =
        grtest::read_png(testsupport::beside_program(ARTWORK_DIR) + "/splash.png");
    ASSERT_TRUE(picture.error.empty()) << picture.error;
    ASSERT_NE(magenta, picture.at(5, 5)) << "the fill shows";
    // The damaged rectangle covers columns 30 to 39 and rows 40 to 49: two opposite corners and a
    // point inside must show the picture.
    for (auto [px, py] : {std::pair{30, 40}, {39, 49}, {35, 45}})
        EXPECT_EQ(grtest::screen_pixel(env.screen(), uint32_t(x + px), uint32_t(y + py)), picture.at(px, py));
    // One pixel beyond the left, right, bottom and top edges, where the fill must be untouched.
    for (auto [px, py] : {std::pair{29, 40}, {40, 49}, {35, 50}, {35, 39}})
        EXPECT_EQ(grtest::screen_pixel(env.screen(), uint32_t(x + px), uint32_t(y + py)), magenta);
}

TEST_F(Splash, WithoutThePictureASmallProgressDialog) {
    model.current[api_letter] = 'C';
    app->phaseProgress(4, 0, 1, 2);
    FXQProgressDialog* splash = app->getSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(dynamic_cast<FXQSplashDialog*>(splash), nullptr);
    EXPECT_NE(dynamic_cast<FXQSimpleProgressDialog*>(splash), nullptr);
    EXPECT_EQ(splash->getWidth(), 250);
    EXPECT_EQ(fwtest::text_of(splash->getTitle()), u"M159");
    EXPECT_EQ(percent(), 50u);

    // A splash dialog made without a picture and without "splash.png"
    // stays an ordinary progress dialog.
    FXQSplashDialog plain(app->getRootWindow(), u"plain");
    EXPECT_EQ(plain.getImage(), nullptr);
    plain.create();
    // The qualified call gives the plain dialog's width, so equality shows that the override adds
    // nothing when there is no picture.
    EXPECT_EQ(plain.getDefaultWidth(), plain.FXQProgressDialog::getDefaultWidth());
    plain.destroy();
}

TEST_F(Splash, EndsTotalsAndTheCancelRequest) {
    // Total 0 closes an existing splash and creates none.
    app->phaseProgress(0, 0, 0, 0);
    EXPECT_EQ(app->getSplash(), nullptr);
    app->phaseProgress(0, 0, 1, 3);
    ASSERT_NE(app->getSplash(), nullptr);
    app->phaseProgress(0, 0, 0, 0);
    EXPECT_EQ(app->getSplash(), nullptr);

    // While the cancel request is set nothing changes.
    app->phaseProgress(0, 0, 1, 4);
    // With the request set, 3 of 4 does not move the bar from 25 to 75, and even 4 of 4 leaves the
    // splash open. The same call closes it once the request is cleared.
    model.current[api_cancel_flag] = 1;
    app->phaseProgress(0, 0, 3, 4);
    EXPECT_EQ(percent(), 25u);
    app->phaseProgress(0, 0, 4, 4);
    EXPECT_NE(app->getSplash(), nullptr);
    model.current[api_cancel_flag] = 0;
    app->phaseProgress(0, 0, 4, 4);
    EXPECT_EQ(app->getSplash(), nullptr);
}

TEST_F(Splash, AfterRunTheImageSplashIsNeverUsedAgain) {
    with_picture();
    app->phaseProgress(0, 0, 1, 3);
    ASSERT_NE(dynamic_cast<FXQSplashDialog*>(app->getSplash()), nullptr);
    Stopper stopper;
    // The chore stops the loop soon after it starts, so run() returns without any user input.
    app->addChore(&stopper, 1);
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(app->getSplash(), nullptr) << "the main loop ends the splash";
    EXPECT_TRUE(app->imageDisabled());
    // The picture file is still there, so only the flag set by the main loop can make this a plain
    // progress dialog.
    app->phaseProgress(0, 0, 1, 3);
    EXPECT_EQ(dynamic_cast<FXQSplashDialog*>(app->getSplash()), nullptr);
    EXPECT_NE(app->getSplash(), nullptr);
}

}  // namespace
