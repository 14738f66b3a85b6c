// What a person sees of a wizard page on 16- and 8-bit screens: the header
// with title and description, a column of radio choices, a slider with its
// scale, a text field and the description of the chosen method, above the
// Back, Next and Cancel buttons.
#include "framework/FXQWizardChoose.h"
#include "framework/FXQWizardLayoutItems.h"
#include "framework/FXQWizardTextSubitems.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/wizard_fixture.h"
#include "toolkit/FXRadioButton.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <string>

namespace wizard_screenshot_test {

using namespace wiztest;

namespace {

// The parameter is the screen depth as text, because it goes into both the display settings and
// the screenshot's suffix.
class WizardScreenshot : public testing::TestWithParam<const char*> {};

TEST_P(WizardScreenshot, PageWithHeaderChoicesSliderFieldAndDescription) {
    tktest::use_shipped_font();
    const std::string depth = GetParam();
    // Declared before the application, so it is destroyed after it and the captions stay available
    // while windows exist.
    test_message_table messages(scourwell_messages, {{1493, u"< Back"},
                                                     {1494, u"Cancel"},
                                                     {1495, u"About"},
                                                     {1497, u"Next >"},
                                                     {1498, u"Finish"},
                                                     {295, u"Description"}});
    tktest::headless_app h({depth, 640, 480});

    // The page's items hold pointers to these locals and to note, so they must outlive the wizard;
    // it is deleted at the end of the test, while they are still in scope. Starting with method 2
    // selects the "Standard" radio.
    FXint method = 2, passes = 3;
    FXWString note = u"Old office disk";
    auto* choices = new FXQWizardChooseItem(NULL, &method, u"Wipe method");
    choices->addItem(new FXQWizardRadio(1, u"Quick: one pass of zeros", u"Writes zeros over every sector once.",
                                        RADIOBUTTON_NORMAL));
    // This is the choice that matches method, so its text is the one described on the page, and
    // its bold tag puts markup into the picture.
    choices->addItem(new FXQWizardRadio(2, u"Standard: three passes",
                                        u"Writes a pattern, its complement and random bytes, "
                                        u"then <bold>verifies</bold> the last pass.",
                                        RADIOBUTTON_NORMAL));
    choices->addItem(new FXQWizardRadio(3, u"Thorough: seven passes", u"Seven passes, each verified.",
                                        RADIOBUTTON_NORMAL));
    // Each item is handed the one before it: choices, then settings, then about. The page is later
    // given only choices, the head of that chain.
    auto* settings = new FXQWizardVerticalItem(choices, NULL, FXWString());
    // With a range of 1 to 7, the starting value 3 puts the slider a third of the way along: (3 -
    // 1) / (7 - 1).
    settings->addItem(new FXQWizardSlider(10, u"Passes:", FXWString(), 0x400, &passes, 1, 7));
    settings->addItem(new FXQWizardTextField(&note, 24, u"Note:", 0x1000));
    auto* about = new FXQWizardVerticalItem(settings, &method, FXWString());
    // Takes choices as its source, so the text follows the radios above and not the settings in
    // between.
    about->addItem(new FXQWizardDescription(choices, NULL, 0x400));

    auto* w = new ScriptedWizard(h.app().getRootWindow(), WIZARD_BACK | WIZARD_NEXT | WIZARD_CANCEL | DECOR_TITLE |
                                                              DECOR_BORDER);
    FXQWizardPageDescription page;
    page.key = 1;
    page.kind = 2;
    page.title = u"Choose how to wipe";
    page.description = u"The method decides how many times each sector is overwritten.";
    // Passes the class and not an object, so the wizard can construct the page itself through the
    // FOX metaclass.
    page.pageClass = &ItemsPage::metaClass;
    page.items = choices;
    w->addPage(page);
    // The target 1 has to equal page.key above, or the script would lead to a page that was never
    // added. It is set before the wizard is shown.
    w->next = {{-1, 1}};
    // Smaller than the 640 by 480 screen, so the whole window can fit in the picture.
    w->resize(560, 420);
    w->create();
    w->show(PLACEMENT_SCREEN);
    // Layout and painting run from the event loop, so a capture before it is idle could show an
    // unfinished page.
    h.run_until_idle();
    // The suffix, "-16" or "-8", keeps the images of the two runs apart.
    grtest::save_screenshot(h.screen(), "-" + depth);
    // The window's server-side resources are released first, then the object, both while the
    // application h still exists.
    w->destroy();
    delete w;
}

INSTANTIATE_TEST_SUITE_P(Depths, WizardScreenshot, testing::Values("16", "8"));

}  // namespace

}  // namespace wizard_screenshot_test
