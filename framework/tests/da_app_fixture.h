#pragma once
// The disk application on the stand-in screen for tests: an application
// class whose model options, wait-cursor count and protected state a test
// reaches, the message fixture with the question patterns, and scripted
// answers to the boxes and dialogs it shows.
#include "framework/FXQDaApp.h"
#include "framework/FXQMessageBox.h"
#include "framework/FXQTextView.h"
#include "framework/tests/dialog_test_support.h"
#include "framework/tests/modal_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace fwtest {

class TestDaApp : public FXQDaApp {
public:
    using FXQDaApp::FXQDaApp;
    // Tests reach no local computer unless they set a discovery first.
    FXuint options = MODEL_NO_LOCAL;
    FXuint modelOptions() override { return options; }
    FXuint mode = 0;
    FXuint lockQuestionMode() override { return mode; }
    std::function<void()> onPhase;
    void phaseProgress(FXuint holder, FXuint check, FXuint done, FXuint total) override {
        if (onPhase) onPhase();
        FXQDaApp::phaseProgress(holder, check, done, total);
    }

    FXuint waits() const { return waitCount; }
    void setWaits(FXuint n) { waitCount = n; }
    FXbool imageDisabled() const { return splashImageDisabled; }
    void setPendingDialog(FXQPendingDialog* d) { pendingDialog = d; }
};

// The patterns of the question and progress texts; every other text n
// reads "M<n>".
inline std::map<std::uint32_t, std::u16string> question_patterns() {
    return {{409, u"M409 {0} {1}"}, {410, u"M410 {0} {1}"}, {411, u"M411 {0} {1}"}, {412, u"M412 {0} {1}"},
            {15, u"M15 {0}"},       {804, u"M804 {0}"},     {805, u"M805 {0}"},     {806, u"M806 {0}"},
            {807, u"M807 {0}"}};
}

// The text of the first marked-up text view under the window.
inline std::u16string view_text(FXWindow* window) {
    for (FXWindow* w = window->getFirst(); w; w = w->getNext()) {
        if (auto* view = dynamic_cast<FXQTextView*>(w)) return text_of(view->getText());
        std::u16string inner = view_text(w);
        if (!inner.empty()) return inner;
    }
    return u"";
}

// Presses the message box's button of the flag.
inline void press_box_button(FXWindow* box, FXuint flag) {
    box->handle(box, FXSEL(SEL_COMMAND, flag + FXQMessageBox::BUTTON_ID_BASE), nullptr);
}

// Initialises the application on the stand-in screen as a program named
// "prog" and creates it.
inline void init_and_create(FXApp& app) {
    int argc = 1;
    char name[] = "prog";
    char* argv[] = {name, nullptr};
    app.init(argc, argv);
    app.create();
}

class DaAppTest : public testing::Test {
protected:
    WithTestFont font;
    app_env env{"16", 640, 480};
    std::unique_ptr<test_message_table> messages =
        std::make_unique<test_message_table>(scourwell_messages, question_patterns());
    std::unique_ptr<TestDaApp> app;

    // Makes, initialises and creates the application with the options.
    void start(FXuint options = FXQDaApp::MODEL_NO_LOCAL) {
        app = std::make_unique<TestDaApp>(u"prog");
        app->options = options;
        init_and_create(*app);
    }
    void SetUp() override { start(); }
    ~DaAppTest() override {
        if (app) app->destroy();
    }

    // Runs the call while the script acts on the modal window that it
    // opens; the script must not be missed.
    template <class Call>
    auto answering(std::function<void(FXWindow*)> action, Call call) {
        ModalScript script(app.get(), std::move(action));
        script.arm();
        auto result = call();
        script.disarm();
        EXPECT_FALSE(script.missed) << "the window stayed up";
        return result;
    }
};

}  // namespace fwtest
