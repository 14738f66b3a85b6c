#pragma once
// What the tests of the editor window share: an editor window on the first
// image disk of the model with the scripted services in place, commands sent
// to its switcher, places and selections set as the keys would set them,
// dialogs of a command accepted or cancelled, and the image's bytes.
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "diskeditor/fx_sve_window.h"
#include "diskeditor/sve_control.h"
#include "diskeditor/tests/editor_test_support.h"
#include "tools/testsupport/file_bytes.h"
#include "diskeditor/tests/hex_window.h"
#include "toolkit/FXDialogBox.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/tests/dialog_script.h"

namespace editor_test {

inline std::vector<char> file_bytes(const std::string& path) {
    const std::string bytes = testsupport::file_bytes(path);
    return {bytes.begin(), bytes.end()};
}

inline FXint type(editor_screen& e, sve_switcher* s, char16_t c) {
    const char16_t text[2] = {c, 0};
    return e.key(s, FXint(c), 0, text);
}

inline void command(editor_screen& e, sve_switcher* s, FXSelector id) {
    s->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr);
    e.idle();
}

// The scripted message boxes and questions with the loop's own timers and
// chores, so that the views read and draw as in the program.
class window_ui : public scripted_ui {
public:
    explicit window_ui(FXApp& app) : app_(app) {}
    FXTimer* addTimeout(FXint ms, FXObject* target, FXSelector selector) override {
        return app_.addTimeout(ms, target, selector);
    }
    FXTimer* removeTimeout(FXTimer* timer) override { return app_.removeTimeout(timer); }
    FXChore* addChore(FXObject* target, FXSelector selector) override { return app_.addChore(target, selector); }
    FXChore* removeChore(FXChore* chore) override { return app_.removeChore(chore); }

private:
    FXApp& app_;
};

// A window that always opens in the hex view, as a host's viewer of a disk
// area does.
class hex_first_window : public fx_sve_window {
public:
    using fx_sve_window::fx_sve_window;
    bool startsInHexView() const override { return true; }
};

// An editor window (or a viewer that opens in the hex view) on disk 1 of
// the model, opened on the whole disk with the cursor at sector:0.
struct window_rig {
    struct options {
        std::vector<uint64_t> sizes{2048};
        bool edit = true;
        bool wiper = false;
        bool standalone = false;
        uint32_t sector = 3;
        // The headless screen's size.
        uint32_t screen_width = 900;
        uint32_t screen_height = 700;
        // Writes the disks' first contents before the model reads them.
        std::function<void(model_disks&)> prepare;
    };
    explicit window_rig(const options& o) : e(o.sizes, o.screen_width, o.screen_height, o.prepare) {
        e.specimen.edit = o.edit;
        e.specimen.standalone = o.standalone;
        w = open(o.sector, o.wiper);
        s = w->getSwitcher();
    }
    window_rig() : window_rig(options{}) {}
    ~window_rig() {
        for (fx_sve_window* win : windows) {
            win->destroy();
            delete win;
        }
    }
    window_rig(const window_rig&) = delete;
    window_rig& operator=(const window_rig&) = delete;

    // Another window on the same disk; the rig deletes it.
    fx_sve_window* open(uint32_t sector, bool wiper = false) {
        const int32_t disk = int32_t(model_disks::number(1));
        const uint64_t count = uint64_t(1) << 40;
        fx_sve_window* win = wiper ? new hex_first_window(&e.h.app(), disk, 0, count, sector, 0)
                                   : new fx_sve_window(&e.h.app(), disk, 0, count, sector, 0);
        windows.push_back(win);
        win->create();
        win->show(PLACEMENT_SCREEN);
        e.idle();
        return win;
    }
    void run(FXSelector id) { command(e, s, id); }
    std::vector<char> image() const { return file_bytes(e.disks.images[0]); }
    // The cursor moved there as a key would move it (a changed sector left
    // is asked about).
    void at(uint32_t sector, uint32_t offset) {
        s->cursor.moveTo(sve_position(s->disk, sector, offset));
        s->view->cursorMoved(nullptr);
        e.idle();
    }
    // Bytes first..last selected, the cursor on the last.
    void select(uint32_t first_sector, uint32_t first_offset, uint32_t last_sector, uint32_t last_offset) {
        at(last_sector, last_offset);
        s->view->anchor.moveTo(sve_position(s->disk, first_sector, first_offset));
        s->view->startExtending();
        s->view->refresh();
        e.idle();
    }
    // Runs the command; its first dialog is prepared, then accepted (or
    // cancelled). False when no dialog came.
    bool with_dialog(FXSelector id, bool accept, const std::function<void(FXDialogBox*)>& prepare = {}) {
        dialogtest::Script script(e.h);
        bool came = false;
        script.then([&] {
            auto* box = dynamic_cast<FXDialogBox*>(script.dialog());
            if (!box) return;
            came = true;
            if (prepare) prepare(box);
            box->handle(box, FXSEL(SEL_COMMAND, accept ? FXDialogBox::ID_ACCEPT : FXDialogBox::ID_CANCEL), nullptr);
        });
        s->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr);
        e.idle();
        return came;
    }
    // Whether the switcher enables the command, as a menu entry asks.
    bool enabled(FXSelector id) {
        FXMenuCommand probe(w->getEditMenu(), u"probe");
        s->handle(&probe, FXSEL(SEL_UPDATE, id), nullptr);
        return probe.isEnabled() != 0;
    }
    // The message boxes asked so far, by text.
    std::vector<std::string> boxes() const {
        std::vector<std::string> out;
        for (const auto& c : ui.calls_of("messageBox")) out.push_back(c.text);
        return out;
    }

    editor_screen e;
    window_ui ui{e.h.app()};
    std::vector<fx_sve_window*> windows;
    fx_sve_window* w = nullptr;
    sve_switcher* s = nullptr;
};

}  // namespace editor_test
