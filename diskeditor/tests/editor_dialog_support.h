#pragma once
// What the editor's dialog tests share: the framework's application on a
// stand-in screen of 16 bits per pixel with the programs' own font, the
// editor started on an image disk with the application's own services in
// place, typing into a window, pointer presses, and the message table with
// some texts replaced.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_ui.h"
#include "diskeditor/tests/editor_test_support.h"
#include "files/messages/message_file.h"
#include "files/posix/current_dir.h"
#include "files/messages/message_profiles.h"
#include "framework/FXQuenmarApp.h"
#include "framework/tests/dialog_test_support.h"
#include "framework/tests/modal_script.h"
#include "framework/tests/quenmar_fixture.h"
#include "graphics/events/gr_event.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXWindow.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/tests/shipped_font.h"

namespace editor_test {

// Typing and keys as the framework's dialog tests send them.
using fwtest::press_key;
using fwtest::text_of;
using fwtest::type_into;

// A left press and release at a point of the screen, as the event wait
// gives them.
inline void click_at(FXApp& app, FXint x, FXint y) {
    for (int32_t type : {int32_t(gr_event_left_press), int32_t(gr_event_left_release)}) {
        GrEvent ev;
        ev.type = type;
        ev.x = x;
        ev.y = y;
        ev.window = gr_window_at(x, y, false);
        app.dispatchEvent(ev);
    }
}

// While alive, the listed messages read as given; a null text leaves a
// message out, as a file without it.
class message_overrides {
public:
    explicit message_overrides(const std::map<uint32_t, const char16_t*>& texts) : saved_(message_table) {
        const uint32_t count = program_message_profile ? program_message_profile->count : 0;
        entries_.assign(saved_, saved_ + count);
        for (const auto& [n, text] : texts)
            if (n < count) entries_[n] = text;
        message_table = entries_.data();
    }
    ~message_overrides() { message_table = saved_; }
    message_overrides(const message_overrides&) = delete;
    message_overrides& operator=(const message_overrides&) = delete;

private:
    const char16_t* const* saved_;
    std::vector<const char16_t*> entries_;
};

// The editor on an image disk, run by the framework's application: the
// dialogs, message boxes and progress are the real ones.
class dialog_test : public testing::Test {
protected:
    struct shipped_font {
        shipped_font() { tktest::use_shipped_font(); }
    } font;
    // The file layer takes its current directory once per process: the
    // directory the tests started in, not one of the directories below
    // that come and go.
    struct started_directory {
        started_directory() { current_dir(); }
    } directory;
    fwtest::app_env env{"16", 640, 480};
    editor_rig rig;
    std::unique_ptr<FXQuenmarApp> app = env.start<FXQuenmarApp>(u"prog");

    dialog_test() {
        rig.editor->app = app.get();
        sve_set_ui(nullptr);
    }
    ~dialog_test() override { app->destroy(); }

    FXWindow* root() const { return app->getRootWindow(); }

    // Runs call; the action acts on the first modal window that runs while
    // it does. False when no modal window ran (the action was not used).
    bool with_modal(const std::function<void(FXWindow*)>& action, const std::function<void()>& call) {
        ModalScript script(app.get(), action);
        bool ran = false;
        script.action = [&](FXWindow* w) {
            ran = true;
            action(w);
        };
        script.arm();
        call();
        if (!ran) script.disarm();
        EXPECT_FALSE(script.missed) << "the modal window stayed up";
        return ran;
    }
};

}  // namespace editor_test
