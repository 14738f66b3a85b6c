// The seam's default: what the application object offers today. The
// framework's message box, progress dialog and save question are not there
// yet; until they are, a message goes to the error stream, progress only
// lets pending events through, and the save question keeps every change
// (answers cancel), so nothing is written or lost unasked.
#include <cstdio>
#include <memory>
#include <string>

#include "diskeditor/sve_globals.h"
#include "diskeditor/sve_ui.h"
#include "toolkit/FXApp.h"

namespace {

class sve_app_ui final : public sve_ui {
public:
    FXuint messageBox(FXWindow*, FXuint, const FXWString& text, FXuint) override {
        std::string bytes;
        text.toUTF8String(bytes);
        std::fprintf(stderr, "%s\n", bytes.c_str());
        return 0;
    }
    void progressStart(FXWindow*, const FXWString&, FXuchar*) override {}
    void progressStep(FXint) override { events(); }
    void progressMessage(FXlong) override { events(); }
    void progressEnd() override { events(); }
    FXint askSave(FXWindow*, sve_sector*) override { return 2; }
    FXTimer* addTimeout(FXint ms, FXObject* target, FXSelector selector) override {
        return sve_app ? sve_app->addTimeout(ms, target, selector) : nullptr;
    }
    FXTimer* removeTimeout(FXTimer* timer) override { return sve_app ? sve_app->removeTimeout(timer) : nullptr; }
    FXChore* addChore(FXObject* target, FXSelector selector) override {
        return sve_app ? sve_app->addChore(target, selector) : nullptr;
    }
    FXChore* removeChore(FXChore* chore) override { return sve_app ? sve_app->removeChore(chore) : nullptr; }
    icu::Collator* collator() override {
        // The application's shared collator; one of our own only without
        // an application.
        if (sve_app) return sve_app->getCollator();
        if (!collator_) {
            UErrorCode status = U_ZERO_ERROR;
            collator_.reset(icu::Collator::createInstance(status));
            if (U_FAILURE(status)) collator_.reset();
        }
        return collator_.get();
    }

private:
    void events() {
        if (sve_app && sve_app->isInitialized()) sve_app->runWhileEvents();
    }
    std::unique_ptr<icu::Collator> collator_;
};

sve_app_ui application_ui;
sve_ui* installed = nullptr;

}  // namespace

sve_ui& sve_current_ui() { return installed ? *installed : application_ui; }

sve_ui* sve_set_ui(sve_ui* ui) {
    sve_ui* before = installed ? installed : &application_ui;
    installed = ui == &application_ui ? nullptr : ui;
    return before;
}
