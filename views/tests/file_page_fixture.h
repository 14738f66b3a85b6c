#pragma once
// A file-choosing page's world for the view tests: a temporary tree with
// algorithm files and a directory of 1000 entries, one file browser over
// it behind a counting directory, the headless application on a clock the
// test moves, and a message table with the space line's pattern.
#include "files/posix/posix_dir.h"
#include "framework/tests/framework_test_messages.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/test_font.h"
#include "tools/testsupport/temp_dir.h"
#include "views/FXQFileBrowser.h"
#include "views/tests/counting_dir.h"
#include "views/tests/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// Every message an object gets.
class message_log : public FXObject {
public:
    std::vector<FXSelector> got;
    std::vector<void*> data;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        got.push_back(sel);
        data.push_back(ptr);
        return 1;
    }
};

class FilePage : public testing::Test {
protected:
    explicit FilePage(bool shippedFont = false)
        : texts(scourwell_messages, {{477, u"{0} of {1}"}}), h(options(shippedFont)), shell(&h.app(), 0, 0, 0, 640, 480) {}

    static tktest::headless_options options(bool shippedFont) {
        if (shippedFont)
            tktest::use_shipped_font();
        else
            tktest::use_test_font();
        tktest::headless_options o;
        o.layout = "16";
        o.width = 640;
        o.height = 480;
        return o;
    }

    void SetUp() override {
        for (const char* d : {"sub", "big"}) ::mkdir(t.file(d).c_str(), 0755);
        for (const char* f : {"algoritm.ini", "old.ini", "notes.txt", "sub/a.ini"}) touch(t.file(f), f);
        for (int i = 0; i < 1000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "big/e%03d.ini", i);
            touch(t.file(name));
        }
        root = std::make_unique<counting_dir>(new posix_dir(t.path()), &calls, &log);
        browser = std::make_unique<FXQFileBrowser>(root.get(), &h.app());
    }

    // Delivers the change bits the browser sent, through the update walk.
    void settle() {
        h.app().refresh();
        h.finish_walk();
    }

    // Input, repaints and update walks first, then one pass of the event
    // loop, which runs the first chore waiting.
    void pass() {
        h.run_until_idle();
        GrEvent ev;
        if (h.app().getNextEvent(ev, FALSE)) h.app().dispatchEvent(ev);
    }

    // Moves the clock on by ms and runs one pass, which fires what is due.
    void advance(FXlong ms) {
        h.run_until_idle();
        tktest::fire_at(h.app(), tktest::manual_clock::now + ms * 1000);
    }

    FXint key(FXWindow* w, FXint code, const FXWString& text = FXWString()) {
        FXEvent ev;
        ev.type = SEL_KEYPRESS;
        ev.code = code;
        ev.text = text;
        return w->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
    }
    void type(FXTextField* field, const std::u16string& text) {
        for (char16_t c : text) key(field, FXint(c), FXWString(c));
    }

    // The browser's current item, as "name" with its flags spelled out.
    std::string current() {
        FXQFileBrowserItem* item = browser->getCurrentItem();
        if (!item) return "none";
        std::string out = bytes(item->ownName());
        if (item->getFlags() & FXQFileBrowserItem::MISSING) out += ", missing";
        if (item->getFlags() & FXQFileBrowserItem::UNREACHABLE) out += ", unreachable";
        if (item->getFlags() & FXQFileBrowserItem::TYPED) out += ", typed";
        return out;
    }

    std::unique_ptr<i_dir> open(const char16_t* path) { return std::unique_ptr<i_dir>(root->open_dir(path)); }
    void makeCurrent(const char16_t* dir, const char16_t* name) {
        std::unique_ptr<i_dir> d = open(dir);
        FXQFileBrowserItem item(d.get(), FXWString(name));
        browser->setCurrentItem(&item, TRUE);
    }

    test_message_table texts;
    testsupport::temp_dir t;
    int calls = 0;
    dir_log log;
    std::unique_ptr<counting_dir> root;
    tktest::headless_app h;
    tktest::manual_clock clock;
    FXShell shell;
    std::unique_ptr<FXQFileBrowser> browser;
};
