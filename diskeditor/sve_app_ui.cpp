// The seam's default: the framework's message box, the editor's progress
// dialog and save question over the application's windows. Without an
// application (a host that has not started its GUI) a message goes to the
// error stream and the save question keeps every change (answers cancel),
// so nothing is written or lost unasked.
#include <cstdio>
#include <memory>
#include <string>

#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_progress.h"
#include "diskeditor/sve_save_dlg.h"
#include "diskeditor/sve_ui.h"
#include "framework/FXQMessageBox.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXRootWindow.h"

namespace {

class sve_app_ui final : public sve_ui {
public:
    FXuint messageBox(FXWindow* owner, FXuint kind, const FXWString& text, FXuint buttons) override {
        if (!gui()) {
            std::string bytes;
            text.toUTF8String(bytes);
            std::fprintf(stderr, "%s\n", bytes.c_str());
            return 0;
        }
        return ::messageBox(owner_or_root(owner), FXint(kind), text, FXWString(), buttons, FXWString());
    }
    void progressStart(FXWindow* owner, const FXWString& title, FXuchar* cancel) override {
        if (!gui()) return;
        // The long operations never nest; a dialog left open is closed first.
        close_progress();
        progress_ = new sve_progress(owner_or_root(owner), title, cancel);
        progress_->create();
        progress_->show(PLACEMENT_SCREEN);
        app()->beginModal(progress_);
        app()->repaint();
    }
    void progressStep(FXint step) override {
        if (progress_) progress_->setProgress(FXuint(step));
        events();
    }
    void progressMessage(FXlong count) override {
        if (progress_) {
            const icu::Formattable left(int64_t{count});
            progress_->setMessage(FXWString(sve_format(msg_progress_left, &left, 1)));
        }
        events();
    }
    void progressEnd() override {
        close_progress();
        events();
    }
    FXint askSave(FXWindow* owner, sve_sector* sector) override {
        if (!gui()) return save_answer_cancel;
        owner = owner_or_root(owner);
        return sector ? askSaveSector(owner, sector) : askSaveAll(owner);
    }
    FXint askSaveList(FXWindow* owner, const std::vector<sve_sector*>& sectors) override {
        if (!gui()) return save_answer_cancel;
        return askSaveSectors(owner_or_root(owner), sectors);
    }
    FXTimer* addTimeout(FXint ms, FXObject* target, FXSelector selector) override {
        return app() ? app()->addTimeout(ms, target, selector) : nullptr;
    }
    FXTimer* removeTimeout(FXTimer* timer) override { return app() ? app()->removeTimeout(timer) : nullptr; }
    FXChore* addChore(FXObject* target, FXSelector selector) override {
        return app() ? app()->addChore(target, selector) : nullptr;
    }
    FXChore* removeChore(FXChore* chore) override { return app() ? app()->removeChore(chore) : nullptr; }
    icu::Collator* collator() override {
        // The application's shared collator; one of our own only without
        // an application.
        if (app()) return app()->getCollator();
        if (!collator_) {
            UErrorCode status = U_ZERO_ERROR;
            collator_.reset(icu::Collator::createInstance(status));
            if (U_FAILURE(status)) collator_.reset();
        }
        return collator_.get();
    }

private:
    // The seam serves the running editor's application.
    static FXApp* app() {
        sve_editor* editor = sve_running_editor();
        return editor ? editor->app : nullptr;
    }
    static bool gui() { return app() && app()->isInitialized(); }
    static FXWindow* owner_or_root(FXWindow* owner) { return owner ? owner : app()->getRootWindow(); }
    void close_progress() {
        if (!progress_) return;
        app()->endModal(progress_);
        progress_->destroy();
        delete progress_;
        progress_ = nullptr;
    }
    void events() {
        if (app() && app()->isInitialized()) app()->runWhileEvents();
    }
    std::unique_ptr<icu::Collator> collator_;
    sve_progress* progress_ = nullptr;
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
