#pragma once
// The world of the wiper's widget tests: a message table whose texts read
// "M<n>" (the two counted texts show their argument, "M10 {0}"), the
// headless screen at 32 bits per pixel with the programs' own font and the
// console keyboard, and a shell to put widgets on.
#include "framework/tests/framework_test_messages.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace widget_test {

inline std::string utf8(const FXWString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

inline std::string utf8(const std::u16string& s) { return utf8(FXWString(s.data(), int32_t(s.size()))); }

// The bells rung while it lives (the bell is a BEL on the error stream).
class bell_counter {
public:
    bell_counter() { testing::internal::CaptureStderr(); }
    ~bell_counter() {
        if (!taken_) testing::internal::GetCapturedStderr();
    }
    int rings() {
        taken_ = true;
        const std::string out = testing::internal::GetCapturedStderr();
        return int(std::count(out.begin(), out.end(), '\a'));
    }

private:
    bool taken_ = false;
};

// Texts a person reads, for the pictures.
inline const std::map<std::uint32_t, std::u16string> picture_texts = {
    {7, u"Pass"},
    {8, u"Kind"},
    {9, u"Complement"},
    {10, u", {0} times"},
    {11, u"Random, {0} bytes"},
    {12, u"Verify"},
    {13, u"Write"},
    {14, u"Pattern"},
    {236, u"Define a new algorithm"},
    {295, u"Description"},
    {237, u"Build your own wipe method pass by pass: what each pass writes and how often."},
    {789, u"Load an algorithm from a file"},
    {790, u"Use the first algorithm of an algorithm file you choose."},
    {1492, u"The folder of this file cannot be read."},
};

// The counted texts show their argument.
inline const std::map<std::uint32_t, std::u16string> numbered_texts = {{10, u"M10 {0}"}, {11, u"M11 {0}"}};

class WidgetScreen : public testing::Test {
protected:
    // The message naming the code page of files without one of their own.
    static constexpr std::uint32_t default_code_page = 290;

    // The console keyboard opens once per process: suites that type on it
    // run in a process of their own.
    explicit WidgetScreen(FXint width = 480, FXint height = 320, bool keyboard = false,
                          const std::map<std::uint32_t, std::u16string>& table = numbered_texts)
        : texts(scourwell_messages, with_code_page(table)),
          h(options(width, height, keyboard)),
          shell(&h.app(), 0, 0, 0, width, height),
          page(new FXVerticalFrame(&shell, LAYOUT_EXPLICIT, 0, 0, width, height, 10, 10, 10, 10)) {}

    static std::map<std::uint32_t, std::u16string> with_code_page(std::map<std::uint32_t, std::u16string> table) {
        table[default_code_page] = u"windows-1252";
        return table;
    }

    static tktest::headless_options options(FXint width, FXint height, bool keyboard) {
        tktest::use_shipped_font();
        tktest::headless_options o;
        o.layout = "32";
        o.width = uint32_t(width);
        o.height = uint32_t(height);
        o.keyboard = keyboard;
        return o;
    }

    void TearDown() override { h.app().setFocusWindow(nullptr); }

    // Brings the shell up with what was made on it.
    void up() {
        shell.setBackColor(h.app().getBaseColor());
        page->setBackColor(h.app().getBaseColor());
        tktest::bring_up(shell);
        h.run_until_idle();
    }

    test_message_table texts;
    tktest::headless_app h;
    tktest::manual_clock clock;
    FXShell shell;
    FXVerticalFrame* page;  // what a wizard page gives its controls
};

}  // namespace widget_test
