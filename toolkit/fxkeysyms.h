#pragma once
// Key symbols the widgets test for, as the console keyboard's layouts
// deliver them in FXEvent::code.
#include "toolkit/fxdefs.h"

enum : FXint {
    KEY_Tab = 0xFF09,
    KEY_Return = 0xFF0D,
    KEY_ISO_Left_Tab = 0xFE20,
    KEY_Home = 0xFF50,
    KEY_Left = 0xFF51,
    KEY_Up = 0xFF52,
    KEY_Right = 0xFF53,
    KEY_Down = 0xFF54,
    KEY_Prior = 0xFF55,
    KEY_Next = 0xFF56,
    KEY_End = 0xFF57,
    KEY_KP_Enter = 0xFF8D,
    KEY_KP_Home = 0xFF95,
    KEY_KP_Left = 0xFF96,
    KEY_KP_Up = 0xFF97,
    KEY_KP_Right = 0xFF98,
    KEY_KP_Down = 0xFF99,
    KEY_KP_End = 0xFF9C,
};
