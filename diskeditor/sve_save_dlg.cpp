/*
 * Asks whether changed sectors are to be saved, discarded or left as they are. The ask functions
 * run the dialog modally through one helper; the constructors build either a list or a single
 * question, then the same three buttons. Each button's handler stores an answer, ends the modal
 * loop and hides the window, and the helper reads the answer before it deletes the dialog.
 */
#include "diskeditor/sve_save_dlg.h"

#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_sector.h"
#include "diskmodel/disks/disk.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXLabel.h"

FXDEFMAP(sve_save_dlg) sve_save_dlgMap[] = {
    FXMAPFUNC(SEL_COMMAND, sve_save_dlg::ID_SAVE, sve_save_dlg::onCmdSave),
    FXMAPFUNC(SEL_COMMAND, sve_save_dlg::ID_DISCARD, sve_save_dlg::onCmdDiscard),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, sve_save_dlg::onCmdCancel),
};

FXIMPLEMENT(sve_save_dlg, FXDialogBox, sve_save_dlgMap, ARRAYNUMBER(sve_save_dlgMap))

namespace {

constexpr uint32_t msg_title = 902;
constexpr uint32_t msg_list_intro = 1271;
constexpr uint32_t msg_list_line = 330;    // disk {0}, sector {1}
constexpr uint32_t msg_list_question = 1264;
constexpr uint32_t msg_one_sector = 1263;  // sector {0}
constexpr uint32_t msg_save = 127;
constexpr uint32_t msg_discard = 104;
constexpr uint32_t msg_cancel = 1494;

constexpr FXuint dialog_options = DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER;
constexpr FXint cancel_index = 2;

// The arguments choose the constructor: one sector pointer or a vector of them.
template <typename... Arguments>
FXint ask(FXWindow* owner, const Arguments&... arguments) {
    auto* dialog = new sve_save_dlg(owner, arguments...);
    dialog->execute(PLACEMENT_SCREEN);
    // The handlers stop the loop with 0 whichever button was pressed, so the result of execute
    // cannot tell them apart. The dialog is only hidden by then, so its answer can still be read.
    const FXint answer = dialog->getAnswer();
    delete dialog;
    return answer;
}

std::vector<sve_sector*> changed_in_cache() {
    std::vector<sve_sector*> out;
    // The dialog is made behind the services' seam, which carries no editor.
    sve_editor* editor = sve_running_editor();
    // Without a running editor or a cache the list is empty, and the dialog shows just the
    // introduction and the question.
    if (editor && editor->cache)
        for (sve_list_iterator it(*editor->cache); it.valid(); it.advance()) {
            auto* cached = static_cast<sve_sector*>(it.current());
            if (cached->hasChanges()) out.push_back(cached);
        }
    return out;
}

}  // namespace

sve_save_dlg::sve_save_dlg(FXWindow* owner, sve_sector* sector)
    : FXDialogBox(owner, FXWString(sve_text(msg_title)), dialog_options, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4) {
    if (!sector) {
        listSectors(changed_in_cache());
    } else {
        const icu::Formattable number(int64_t{sector->number});
        const FXWString question(sve_format(msg_one_sector, &number, 1));
        make_label(this, question.text(), NULL, 0, ICON_BEFORE_TEXT | JUSTIFY_LEFT);
    }
    addButtons();
}

sve_save_dlg::sve_save_dlg(FXWindow* owner, const std::vector<sve_sector*>& sectors)
    : FXDialogBox(owner, FXWString(sve_text(msg_title)), dialog_options, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4) {
    listSectors(sectors);
    addButtons();
}

// One label per sector, in the order given, between the introduction and the question.
void sve_save_dlg::listSectors(const std::vector<sve_sector*>& sectors) {
    make_label(this, sve_text(msg_list_intro), NULL, 0, JUSTIFY_LEFT);
    for (const sve_sector* s : sectors) {
        const icu::Formattable place[2] = {int64_t{s->disk->disk_num()}, int64_t{s->number}};
        make_label(this, FXWString(sve_format(msg_list_line, place, 2)));
    }
    make_label(this, sve_text(msg_list_question), NULL, 0, JUSTIFY_LEFT);
}

void sve_save_dlg::addButtons() {
    // Cancel is the default and first-focused button: Return keeps every
    // change, so nothing is written or thrown away by a key pressed without
    // looking. The order of the buttons stays save, discard, cancel.
    const sve_button_spec buttons[3] = {
        {ID_SAVE, sve_text(msg_save)}, {ID_DISCARD, sve_text(msg_discard)}, {ID_CANCEL, sve_text(msg_cancel)}};
    // cancel_index counts from 0 in the array above, so a change to the order of the buttons has
    // to change it too.
    make_button_row(this, this, cancel_index, 20, buttons, 0)->setInitial(TRUE);
}

sve_save_dlg::~sve_save_dlg() = default;

FXint sve_save_dlg::onCmdSave(FXObject*, FXSelector, void*) {
    // Stored before the loop is stopped, because ask reads it once execute has returned.
    answer = save_answer_save;
    getApp()->stopModal(0);
    hide();
    return 1;
}

FXint sve_save_dlg::onCmdDiscard(FXObject*, FXSelector, void*) {
    answer = save_answer_discard;
    getApp()->stopModal(0);
    hide();
    return 1;
}

FXint sve_save_dlg::onCmdCancel(FXObject*, FXSelector, void*) {
    // The field also starts with this value, so a dialog that ends without any of these handlers
    // counts as cancelled.
    answer = save_answer_cancel;
    getApp()->stopModal(0);
    hide();
    return 1;
}

// The typed null selects the single-sector constructor, whose null case collects the changed
// sectors of the cache.
FXint askSaveAll(FXWindow* owner) { return ask(owner, static_cast<sve_sector*>(nullptr)); }

FXint askSaveSector(FXWindow* owner, sve_sector* sector) { return ask(owner, sector); }

FXint askSaveSectors(FXWindow* owner, const std::vector<sve_sector*>& sectors) { return ask(owner, sectors); }
