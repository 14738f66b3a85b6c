#pragma once
// What the framework's dialog tests share: an application of the framework
// on the stand-in screen with the hand-made face and the scourwell message
// fixture, typing into a shown dialog, and reading texts as UTF-16.
#include "framework/FXQuenmarApp.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/quenmar_fixture.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXWString.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fwtest {

class DialogApp : public FXQuenmarApp {
public:
    using FXQuenmarApp::FXQuenmarApp;
    FXuint waits() const { return waitCount; }
    void setWaits(FXuint n) { waitCount = n; }
};

inline std::u16string text_of(const FXWString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

// Each unit pressed and released on the window, as typed keys.
inline void type_into(FXWindow* window, const std::u16string& text) {
    for (char16_t unit : text) {
        FXEvent ev;
        ev.code = FXint(unit);
        ev.text = FXWString(std::u16string(1, unit).c_str());
        window->handle(window, FXSEL(SEL_KEYPRESS, 0), &ev);
        window->handle(window, FXSEL(SEL_KEYRELEASE, 0), &ev);
    }
}

// A key without text (Escape, Return) pressed and released on the window.
inline void press_key(FXWindow* window, FXint code) {
    FXEvent ev;
    ev.code = code;
    window->handle(window, FXSEL(SEL_KEYPRESS, 0), &ev);
    if (window->shown()) window->handle(window, FXSEL(SEL_KEYRELEASE, 0), &ev);
}

// The hand-made face, before the application makes its fonts.
struct WithTestFont {
    WithTestFont() { tktest::use_test_font(); }
};

// A started application with the message fixture of a program.
class DialogTest : public testing::Test {
protected:
    WithTestFont font;
    app_env env;
    std::unique_ptr<test_message_table> messages = std::make_unique<test_message_table>();
    std::unique_ptr<DialogApp> app = env.start<DialogApp>(u"prog");
    FXWindow* root() const { return app->getRootWindow(); }
    ~DialogTest() override { app->destroy(); }
};

}  // namespace fwtest
