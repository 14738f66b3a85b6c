/*
 * Asks for a file name, an offset in the file and a byte count, for saving sectors to a file or
 * loading them from one. Edits go straight into the caller's file_copy_params as they are typed,
 * so the structure must outlive the dialog and is altered even when the dialog is cancelled. The
 * update handlers keep the state current: in load mode the count is taken from the size of the
 * named file, and OK is enabled only while the parameters are acceptable.
 */
#include "diskeditor/fx_file_dlg.h"

#include <memory>

#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_help_dlg.h"
#include "diskeditor/sve_messages.h"
#include "files/layer/dir.h"
#include "files/layer/file.h"
#include "files/posix/current_dir.h"
#include "files/text/wide_numbers.h"
#include "framework/FXQuenmarApp.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXMatrix.h"

FXDEFMAP(fx_file_dlg) fx_file_dlgMap[] = {
    FXMAPFUNC(SEL_UPDATE, FXDialogBox::ID_ACCEPT, fx_file_dlg::onUpdAccept),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, fx_file_dlg::onCmdAccept),
    FXMAPFUNC(SEL_UPDATE, fx_file_dlg::ID_COUNT, fx_file_dlg::onUpdCount),
    FXMAPFUNC(SEL_CHANGED, fx_file_dlg::ID_NAME, fx_file_dlg::onChangedName),
    FXMAPFUNC(SEL_CHANGED, fx_file_dlg::ID_OFFSET, fx_file_dlg::onChangedOffset),
    FXMAPFUNC(SEL_CHANGED, fx_file_dlg::ID_COUNT, fx_file_dlg::onChangedCount),
    FXMAPFUNC(SEL_COMMAND, fx_file_dlg::ID_BROWSE, fx_file_dlg::onCmdBrowse),
    FXMAPFUNC(SEL_COMMAND, fx_file_dlg::ID_HELP, fx_file_dlg::onCmdHelp),
};

FXIMPLEMENT(fx_file_dlg, FXDialogBox, fx_file_dlgMap, ARRAYNUMBER(fx_file_dlgMap))

namespace {

constexpr uint32_t msg_save_title = 1514;
constexpr uint32_t msg_load_title = 1182;
constexpr uint32_t msg_name = 457;
constexpr uint32_t msg_browse = 79;
constexpr uint32_t msg_offset = 973;
constexpr uint32_t msg_count = 1293;
constexpr uint32_t msg_browse_caption = 46;

constexpr FXuint dialog_options = DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER;
constexpr FXuint number_field = TEXTFIELD_LIMITED | FRAME_SUNKEN;
constexpr FXint number_columns = 10;  // 4294967295

// Plain decimal: no separators, whatever the locale.
FXWString decimal(uint32_t value) {
    // Ten digits for 4294967295 plus the terminator.
    char16_t text[11];
    wide_decimal_u32(text, value, wn_terminate);
    return FXWString(text);
}

struct file_closer {
    void operator()(file_object* file) const { delete file; }
};

// The size of the named file when it can be opened for reading.
bool readable_size(const FXWString& name, uint64_t& size) {
    if (name.isEmpty()) return false;
    // The file is opened only to ask its size; the unique_ptr deletes it on leaving the function.
    std::unique_ptr<si_file, file_closer> file(current_dir()->open_file(name.text()));
    if (!file) return false;
    size = file->size();
    return true;
}

// A 32-bit number, decimal or hexadecimal; value takes the low 32 bits of
// whatever parsed.
bool parse_32(const FXWString& text, uint32_t& value) {
    uint64_t parsed = 0;
    const bool ok = wide_parse_number(parsed, text.text(), 10);
    // value is overwritten even when the result is false: 4294967296 leaves 0 in it. Callers must
    // keep the result and not rely on value alone.
    value = uint32_t(parsed);
    return ok && parsed <= UINT32_MAX;
}

}  // namespace

fx_file_dlg::fx_file_dlg(FXWindow* owner, file_copy_params* p, uint32_t count)
    : FXDialogBox(owner, FXWString(sve_text(msg_save_title)), dialog_options, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4),
      mode(mode_save),
      params(p) {
    // Must precede build(), which shows this count in the field.
    params->byteCount = count;
    build();
}

fx_file_dlg::fx_file_dlg(FXWindow* owner, file_copy_params* p)
    : FXDialogBox(owner, FXWString(sve_text(msg_load_title)), dialog_options, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4),
      mode(mode_load),
      params(p) {
    // Zero keeps OK disabled until onUpdCount has measured a file.
    params->byteCount = 0;
    build();
}

fx_file_dlg::~fx_file_dlg() = default;

// Creates the widgets for both modes, starting from the name and offset the caller left in params.
// mode and params must be set before it runs.
void fx_file_dlg::build() {
    FXMatrix* matrix = make_matrix(this, 3);
    make_label(matrix, sve_text(msg_name));
    nameField = make_text_field(matrix, 20, this, ID_NAME, FRAME_SUNKEN);
    nameField->setText(params->fileName);
    make_button(matrix, sve_text(msg_browse), this, ID_BROWSE, FRAME_RAISED | FRAME_THICK | ICON_BEFORE_TEXT);

    make_label(matrix, sve_text(msg_offset));
    make_text_field(matrix, number_columns, this, ID_OFFSET, number_field)->setText(decimal(params->fileOffset));
    // An empty window fills the third column, which has a button only in the name row. Without it
    // the next label would move up into this row.
    new FXWindow(matrix);

    make_label(matrix, sve_text(msg_count));
    FXTextField* count = make_text_field(matrix, number_columns, this, ID_COUNT, number_field);
    // When loading, the field starts empty and onUpdCount fills it in.
    if (mode == mode_save) count->setText(decimal(params->byteCount));
    new FXWindow(matrix);

    make_ok_cancel_help(this, this, 10, ID_HELP, 0);
    nameField->setFocus();
}

FXint fx_file_dlg::onUpdAccept(FXObject* sender, FXSelector, void*) {
    // The two flags are needed besides the values, because a number that failed to parse may still
    // have left a nonzero value in params.
    bool acceptable = params->byteCount != 0 && !params->fileName.isEmpty() && offsetValid && countValid;
    uint64_t size = 0;
    // The file is tried only once the cheaper tests have passed. Trying it again here matters
    // because byteCount may still be the size of a file named earlier, or the file may have gone
    // since it was measured.
    if (acceptable && mode == mode_load) acceptable = readable_size(params->fileName, size);
    auto* button = static_cast<FXWindow*>(sender);
    if (acceptable)
        button->enable();
    else
        button->disable();
    return 1;
}

FXint fx_file_dlg::onCmdAccept(FXObject*, FXSelector, void*) {
    // Ends the modal loop with the result 1, which tells the caller that the dialog was accepted.
    getApp()->stopModal(this, 1);
    hide();
    return 1;
}

FXint fx_file_dlg::onUpdCount(FXObject* sender, FXSelector, void*) {
    // When saving, the count belongs to the user and is left alone.
    if (mode != mode_load) return 1;
    // Reset first, so a name that cannot be opened shows 0 instead of the size of the previous
    // file. This runs at each update and replaces whatever was typed in the field.
    params->byteCount = 0;
    uint64_t size = 0;
    // A file of 4 GiB or more cannot be loaded whole: its count stays 0, so
    // that OK stays disabled, rather than offering the size cut to 32 bits.
    if (readable_size(params->fileName, size) && size <= UINT32_MAX) params->byteCount = uint32_t(size);
    static_cast<FXTextField*>(sender)->setText(decimal(params->byteCount));
    return 1;
}

FXint fx_file_dlg::onChangedName(FXObject* sender, FXSelector, void*) {
    params->fileName = static_cast<FXTextField*>(sender)->getText();
    return 1;
}

FXint fx_file_dlg::onChangedOffset(FXObject* sender, FXSelector, void*) {
    // The offset lands in params even if it is out of range; offsetValid is what then holds OK
    // back.
    offsetValid = parse_32(static_cast<FXTextField*>(sender)->getText(), params->fileOffset);
    return 1;
}

FXint fx_file_dlg::onChangedCount(FXObject* sender, FXSelector, void*) {
    // In save mode a typed 0 parses well and sets countValid, but onUpdAccept still refuses it
    // because byteCount is 0.
    countValid = parse_32(static_cast<FXTextField*>(sender)->getText(), params->byteCount);
    return 1;
}

FXint fx_file_dlg::onCmdBrowse(FXObject*, FXSelector, void*) {
    FXWString name;
    fileNameHook(this, name, FXWString(sve_text(msg_browse_caption)), mode == mode_save);
    nameField->setText(name);
    // The name is stored here directly, so params does not depend on setText reporting a change to
    // onChangedName.
    params->fileName = name;
    return 1;
}

FXint fx_file_dlg::onCmdHelp(FXObject*, FXSelector, void*) {
    // Each mode has its own help page, as one class serves both dialogs.
    showHelp(this, mode == mode_save ? help_save_file : help_load_file);
    return 1;
}
