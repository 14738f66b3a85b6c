#pragma once
// The about box: the product's name with its edition words, the version
// and the build, in a message box with one OK button, centred on the
// screen.
#include "toolkit/FXWString.h"

class FXIcon;
class FXQMessageBox;
class FXWindow;

// Flags of the about box.
enum : FXuint {
    ABOUT_REGISTERED = 0x01,     // the registered sign after the name in the text
    ABOUT_VERSION = 0x02,        // the version word, major.minor
    ABOUT_MAJOR = 0x04,          // the major number alone
    ABOUT_EDITION_08 = 0x08,     // edition words, appended to both names
    ABOUT_EDITION_10 = 0x10,
    ABOUT_EDITION_20 = 0x20,
    ABOUT_EDITION_40 = 0x40,
};

void showAboutBox(FXWindow* owner, const FXWString& product, FXuint flags, FXint major, FXint minor, FXint build,
                  FXIcon* icon, const FXWString& extra);

// How the about box is run: created, executed modally with the placement,
// destroyed. Replaceable by tests, which then own nothing: the box is
// deleted after the call.
using FXQAboutBoxRun = FXuint (*)(FXQMessageBox* box, FXuint placement);
extern FXQAboutBoxRun aboutBoxRun;
