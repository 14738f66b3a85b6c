// tkdemo: one shell of the toolkit's frames, labels and containers, drawn
// once and left on the screen for a person (or a test) to look at.
//
//   GR_HEADLESS=fb=FILE,kbd=none tkdemo
//   GR_HEADLESS=fb=FILE,kbd=KEYS tkdemo dialog
//
// With the headless setting the screen is the frame-buffer file FILE (make
// it with fbshot --new, photograph it with fbshot); the fonts come from
// "quencode.qmf" in the current directory or the resource archive. The
// program draws everything, runs the event loop until nothing is left to
// do and exits with status 0; 1 when the screen did not open.
//
// "dialog" runs a dialog box on the desktop instead, centred on the
// screen, with a text and OK and Cancel buttons; it says "ready" once it is
// drawn and waits for keys (from the console stand-in's FIFO KEYS when
// headless): Return exits with status 1, Escape with status 0.
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXDialogBox.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXGroupBox.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXMenuSeparator.h"
#include "toolkit/fox/FXVerticalFrame.h"

#include <cstdio>
#include <string>

namespace {

// A 16 x 16 icon: a coloured square with a dark rim on a transparent
// background colour.
FXIcon* make_icon(FXApp* app, FXColor fill) {
    auto* icon = new FXIcon(app, NULL, FXRGB(255, 0, 255), IMAGE_OWNED | IMAGE_KEEP, 16, 16);
    for (FXint y = 0; y < 16; ++y)
        for (FXint x = 0; x < 16; ++x) {
            FXColor c = FXRGB(255, 0, 255);
            if (x >= 2 && x < 14 && y >= 2 && y < 14)
                c = (x == 2 || x == 13 || y == 2 || y == 13) ? FXRGB(0, 0, 0) : fill;
            icon->setPixel(x, y, c);
        }
    return icon;
}

// Says "ready" the first time the loop has nothing else to do.
struct ReadyOnIdle : FXObject {
    FXint onDefault(FXObject*, FXSelector, void*) override {
        std::printf("ready\n");
        std::fflush(stdout);
        return 1;
    }
};

int run_dialog(FXApp& app) {
    FXDialogBox dialog(&app, u"Wipe the disk?", DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE | DECOR_MENU, 0, 0, 320, 110,
                       10, 10, 10, 10, 4, 4);
    new FXLabel(&dialog, u"Every sector of disk 1 will be overwritten.", NULL, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* buttons = new FXHorizontalFrame(&dialog, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXButton(buttons, u"&Cancel", NULL, &dialog, FXDialogBox::ID_CANCEL, BUTTON_NORMAL | LAYOUT_RIGHT);
    auto* ok = new FXButton(buttons, u"&OK", NULL, &dialog, FXDialogBox::ID_ACCEPT,
                            BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT | LAYOUT_RIGHT);
    // OK holds the focus, so Return accepts.
    dialog.create();
    ok->setFocus();
    ReadyOnIdle ready;
    app.addChore(&ready);
    return FXint(dialog.execute(PLACEMENT_SCREEN));
}

}  // namespace

int main(int argc, char** argv) {
    FXApp app(u"tkdemo");
    app.init(argc, argv);
    app.create();
    FXWindow* root = app.getRootWindow();
    if (!root) {
        std::fprintf(stderr, "tkdemo: the screen did not open\n");
        return 1;
    }
    if (argc > 1 && std::string(argv[1]) == "dialog") return run_dialog(app);
    const FXint sw = root->getWidth(), sh = root->getHeight();
    FXIcon* disk = make_icon(&app, FXRGB(0, 128, 255));
    FXIcon* warn = make_icon(&app, FXRGB(255, 200, 0));

    auto* shell = new FXShell(&app, 0, 0, 0, sw, sh);
    auto* top = new FXVerticalFrame(shell, LAYOUT_EXPLICIT, 0, 0, sw, sh, 6, 6, 6, 6, 6, 6);

    // The eight frame styles, one labelled frame each.
    auto* styles = new FXHorizontalFrame(top, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0);
    const struct {
        FXuint style;
        const char16_t* name;
    } frames[] = {
        {FRAME_NONE, u"none"},     {FRAME_SUNKEN, u"sunken"},   {FRAME_RAISED, u"raised"},
        {FRAME_LINE, u"line"},     {FRAME_GROOVE, u"groove"},   {FRAME_NORMAL, u"normal"},
        {FRAME_DOUBLE_RAISED, u"double"}, {FRAME_RIDGE, u"ridge"},
    };
    for (const auto& f : frames)
        new FXLabel(styles, f.name, NULL, f.style | LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);

    auto* row = new FXHorizontalFrame(top, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0);
    // Labels: icons, a wrapped paragraph, a cut line, a disabled one.
    auto* labels = new FXVerticalFrame(row, FRAME_NORMAL | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new FXLabel(labels, u"&Disk with an icon before the text", disk, ICON_BEFORE_TEXT | JUSTIFY_LEFT | LAYOUT_FILL_X);
    new FXLabel(labels, u"Icon above", warn, ICON_ABOVE_TEXT | FRAME_LINE | LAYOUT_FILL_X);
    new FXLabel(labels,
                u"This paragraph is wrapped at the line breaks of the text to the width its column gives "
                u"it.\nA line feed starts a new line.",
                NULL, JUSTIFY_LEFT | LAYOUT_FILL_X | FRAME_SUNKEN);
    auto* cut = new FXLabel(labels, u"A single line far too long for its room is cut and ends in dots", NULL,
                            JUSTIFY_LEFT | FRAME_SUNKEN | LAYOUT_FIX_WIDTH, 0, 0, 160, 0);
    cut->setTextStyle(TEXTSTYLE_ELLIPSIS);
    auto* off = new FXLabel(labels, u"Disabled label", warn, ICON_BEFORE_TEXT | JUSTIFY_LEFT | LAYOUT_FILL_X);
    off->disable();
    new FXMenuSeparator(labels, LAYOUT_FILL_X);
    new FXLabel(labels, u"Below a separator", NULL, JUSTIFY_LEFT | LAYOUT_FILL_X);

    // A group box holding a matrix of labels, three columns.
    auto* group = new FXGroupBox(row, u"Group of cells", FRAME_GROOVE | LAYOUT_FILL_Y);
    auto* grid = new FXMatrix(group, 3, MATRIX_BY_COLUMNS);
    const char16_t* cells[] = {u"Name", u"Size", u"Type", u"sda1", u"512 MB", u"FAT32", u"sda2", u"20 GB", u"ext3"};
    for (const char16_t* c : cells) new FXLabel(grid, c, NULL, FRAME_LINE | LAYOUT_FILL_X | JUSTIFY_LEFT);

    shell->create();
    shell->show();
    // Until idle: events and exposures, then the update walk (layout), and
    // again until neither finds work.
    for (int round = 0; round < 100; ++round) {
        bool work = false;
        while (app.peekEvent()) {
            app.runOneEvent();
            work = true;
        }
        while (app.runGUIUpdateStep()) work = true;
        if (!work) break;
    }
    // The screen is handed back on exit; whoever photographs it says when.
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    delete shell;
    delete disk;
    delete warn;
    return 0;
}
