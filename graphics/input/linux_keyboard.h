#pragma once
// The console keyboard: the console terminal in medium-raw mode, the console
// in graphics mode and console switching under the program's control, all
// given back at close. Ctrl+Alt+F1..F10 switch consoles (with Shift, 11..20).
#include "graphics/input/smart_keyboard.h"

#include <linux/vt.h>
#include <termios.h>

class GrLinuxKeyboard : public GrSmartKeyboard {
public:
    uint8_t getLeds() override;
    void setLeds(uint8_t leds) override;
    bool hasInput() override;
    void readEvent(GrEvent& event) override;
    bool open() override;
    bool close() override;
    void reactivate() override;
    void handleKeysym(uint32_t key, bool down) override;

private:
    int savedKeyboardMode = 0;
    termios savedAttributes{};
    int savedConsoleMode = 0;
    bool ttyOpen = false;
    bool modesChanged = false;      // keyboard mode and attributes were saved and set
    bool consoleModeSaved = false;  // KDGETMODE answered
    vt_mode vtMode{};
    uint32_t ttyName = 0;  // the name to try next
};

// The process-wide keyboard: made and opened by the screen's opening. A
// keyboard that fails to open is closed again and not kept; the programs
// then run without key input. False when no keyboard is open afterwards.
bool gr_keyboard_create();
// Closes and deletes the keyboard; false, and nothing done, without one.
bool gr_keyboard_destroy();
// After the console came back: the locks again from the lights.
void gr_keyboard_reactivate();
// For tests only: deletes the keyboard without a call to the console.
void gr_keyboard_forget_for_tests();
