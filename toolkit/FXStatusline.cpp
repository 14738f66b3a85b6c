#include "toolkit/FXStatusline.h"

#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXPacker.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmessages.h"

FXDEFMAP(FXStatusline) FXStatuslineMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXStatusline::onUpdate),
    FXMAPFUNC(SEL_COMMAND, ID_SETSTRINGVALUE, FXStatusline::onCmdSetStringValue),
    FXMAPFUNC(SEL_COMMAND, ID_GETSTRINGVALUE, FXStatusline::onCmdGetStringValue),
};

FXIMPLEMENT(FXStatusline, FXLabel, FXStatuslineMap, ARRAYNUMBER(FXStatuslineMap))

namespace {

// Fill both ways, line frame, text at the left.
constexpr FXuint STATUSLINE_OPTIONS = 0xBC00;
// One line, cut with "..." when too wide.
constexpr FXuint STATUSLINE_TEXT_STYLE = TEXTSTYLE_SINGLELINE | TEXTSTYLE_ELLIPSIS;

FXWString& classNormal() {
    static FXWString text;
    return text;
}

bool& classNormalRead() {
    static bool read = false;
    return read;
}

FXWString readyText() {
    if (!message_table || !program_message_profile) return FXWString();
    const std::uint32_t n = program_message_profile->ready_text;
    if (n == 0 || n >= program_message_profile->count) return FXWString();
    const char16_t* text = message_table[n];
    return text ? FXWString(icu::UnicodeString(text)) : FXWString();
}

}  // namespace

void FXStatusline::reloadDefaultNormalText() {
    classNormal() = readyText();
    classNormalRead() = true;
}

const FXWString& FXStatusline::defaultNormalText() {
    if (!classNormalRead()) reloadDefaultNormalText();
    return classNormal();
}

FXStatusline::FXStatusline() {}

FXStatusline::FXStatusline(FXComposite* p, FXObject* tgt, FXSelector sel)
    : FXLabel(p, FXWString(), NULL, STATUSLINE_OPTIONS, 0, 0, 0, 0, 4, 4, 2, 2), normal(defaultNormalText()) {
    setTextStyle(STATUSLINE_TEXT_STYLE);
    if (fxPaintMethod == &FXWindow::paintThemed) {
        // The skinned bar shows through: no frame.
        options &= ~FRAME_MASK;
        border = 0;
    } else if ((options & FRAME_LINE) && !(options & FRAME_THICK)) {
        borderColor = getApp()->getShadowColor();
    }
    target = tgt;
    message = sel;
}

void FXStatusline::setNormalText(const FXWString& text) {
    if (text == normal) return;
    normal = text;
    const FXint x = border, y = border, w = width - 2 * border, h = height - 2 * border;
    update(x, y, w, h);
    repaint(x, y, w, h);
}

void FXStatusline::create() {
    FXWindow::create();
    font->create();
}

void FXStatusline::detach() {
    FXWindow::detach();
    font->detach();
}

FXint FXStatusline::getDefaultWidth() { return padleft + padright + 2 * border + 8; }

FXint FXStatusline::getDefaultHeight(FXint) { return font->getFontHeight() + padtop + padbottom + 2 * border; }

FXint FXStatusline::onUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    // The window's own update, without its question to the target: the
    // target is asked below, after the help texts. Asked first as well, an
    // answering target and a helping widget would change the text twice on
    // every visit, and each change lays the shell out again and starts the
    // walk over, for ever.
    const FXuint saved = flags & FLAG_UPDATE;
    flags &= ~FLAG_UPDATE;
    FXWindow::onUpdate(sender, sel, ptr);
    flags |= saved;
    const FXSelector query = FXSEL(SEL_UPDATE, ID_QUERY_HELP);
    FXApp* a = getApp();
    if (FXWindow* under = a->getCursorWindow())
        if (under->handle(this, query, NULL)) return 1;
    if (FXWindow* top = a->getActiveWindow())
        if (FXWindow* focused = top->getFocusWindow())
            if (focused->handle(this, query, NULL)) return 1;
    if (target && target->handle(this, FXSEL(SEL_UPDATE, message), NULL)) return 1;
    setText(normal);
    return 1;
}

FXint FXStatusline::onCmdSetStringValue(FXObject*, FXSelector, void* ptr) {
    if (!ptr) fxerror("%s::onCmdSetStringValue: NULL pointer.\n", getClassName());
    setText(*static_cast<const FXWString*>(ptr));
    return 1;
}

FXint FXStatusline::onCmdGetStringValue(FXObject*, FXSelector, void* ptr) {
    if (!ptr) fxerror("%s::onCmdGetStringValue: NULL pointer.\n", getClassName());
    *static_cast<FXWString*>(ptr) = getText();
    return 1;
}

// The label's fields go with the line, so that a loaded line has its
// font.
void FXStatusline::save(FXStream& store) const {
    FXLabel::save(store);
    store << normal;
}

void FXStatusline::load(FXStream& store) {
    FXLabel::load(store);
    store >> normal;
}

FXStatusline::~FXStatusline() {}
