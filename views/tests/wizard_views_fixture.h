#pragma once
// Wizards that show the browsers' views as subitems, for the tests: a
// browser class that counts how many of its kind were made and deleted, a
// wizard that records every message of the shown page reaching it, and a
// wizard of two pages, the first over the test's items and the second a
// line of text to leave the first for.
#include "framework/FXQWizardLayoutItems.h"
#include "framework/FXQWizardTextSubitems.h"
#include "framework/tests/wizard_fixture.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/testsupport/headless_app.h"

#include <memory>
#include <utility>
#include <vector>

namespace wiztest {

template <class Browser>
class Counting : public Browser {
public:
    static inline int made = 0, deleted = 0;
    template <class... Args>
    explicit Counting(Args&&... args) : Browser(std::forward<Args>(args)...) {
        ++made;
    }
    ~Counting() override { ++deleted; }
    static void resetCounts() { made = deleted = 0; }
};

// Every message of the shown page but the update walk's queries.
class RecordingWizard : public ScriptedWizard {
public:
    std::vector<FXSelector> heard;
    using ScriptedWizard::ScriptedWizard;
    FXint onCmdPage(FXObject* sender, FXint current, void* data) override {
        heard.push_back(FXSEL(SEL_COMMAND, FXuint(current)));
        return ScriptedWizard::onCmdPage(sender, current, data);
    }
    FXint onChgPage(FXObject* sender, FXint current, void* data) override {
        heard.push_back(FXSEL(SEL_CHANGED, FXuint(current)));
        return ScriptedWizard::onChgPage(sender, current, data);
    }
    FXint onDefault(FXObject* sender, FXSelector sel, void* data) override {
        const FXuint id = FXSELID(sel);
        if (id >= ID_PAGE_FIRST && id <= ID_PAGE_LAST && FXSELTYPE(sel) != SEL_UPDATE) heard.push_back(sel);
        return ScriptedWizard::onDefault(sender, sel, data);
    }
    // A page of the default class over the items.
    void addItemsPage(FXint key, FXQWizardBaseItem* items, const FXWString& title, const FXWString& description,
                      FXuint flags) {
        FXQWizardPageDescription d;
        d.key = key;
        d.title = title;
        d.description = description;
        d.flags = flags;
        d.items = items;
        addPage(d);
    }
};

using recording_wizard_ptr = std::unique_ptr<RecordingWizard, wizard_deleter>;

// Input, repaints, notices and update walks, until nothing is left.
inline void pump(tktest::headless_app& h) {
    h.run_until_idle();
    h.app().refresh();
    h.finish_walk();
    h.run_until_idle();
}

// Made, shown on its first page and settled.
inline recording_wizard_ptr twoPageWizard(tktest::headless_app& h, FXQWizardBaseItem* first, const FXWString& title,
                                          const FXWString& description, FXuint flags, FXint width, FXint height) {
    recording_wizard_ptr w(new RecordingWizard(h.app().getRootWindow(), WIZARD_BACK | WIZARD_NEXT | WIZARD_CANCEL |
                                                                            DECOR_TITLE | DECOR_BORDER));
    w->addItemsPage(1, first, title, description, flags);
    auto* last = new FXQWizardVerticalItem(NULL, NULL, FXWString());
    last->addItem(new FXQWizardStatic(u"Ready.", NULL, 0));
    w->addItemsPage(2, last, u"Ready", FXWString(), 0);
    w->next = {{-1, 1}, {1, 2}};
    w->resize(width, height);
    w->create();
    w->show(PLACEMENT_SCREEN);
    pump(h);
    return w;
}

}  // namespace wiztest
