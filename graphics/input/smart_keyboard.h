#pragma once
// The keyboard with layouts from the layout file: key events with dead-key
// composition, the modifier and lock keys with their lights, and the
// Shift+Ctrl gesture that selects the next layout.
#include "graphics/input/gr_keyboard.h"

#include <cstdint>
#include <memory>

class si_file;

// Key identifiers the keyboard acts on (X11 keysyms).
constexpr uint32_t gr_key_shift_l = 0xFFE1;
constexpr uint32_t gr_key_shift_r = 0xFFE2;
constexpr uint32_t gr_key_control_l = 0xFFE3;
constexpr uint32_t gr_key_control_r = 0xFFE4;
constexpr uint32_t gr_key_caps_lock = 0xFFE5;
constexpr uint32_t gr_key_alt_l = 0xFFE9;
constexpr uint32_t gr_key_alt_r = 0xFFEA;
constexpr uint32_t gr_key_insert = 0xFF63;
constexpr uint32_t gr_key_num_lock = 0xFF7F;
constexpr uint32_t gr_key_scroll_lock = 0xFF14;
constexpr uint32_t gr_key_f1 = 0xFFBE;
constexpr uint32_t gr_key_f10 = 0xFFC7;

// The LED bits, which KDGKBLED also answers the lock flags in.
constexpr uint8_t gr_led_scroll = 1;
constexpr uint8_t gr_led_num = 2;
constexpr uint8_t gr_led_caps = 4;

class GrSmartKeyboard : public GrKeyboard {
public:
    void processScancode(GrEvent& event, uint8_t code) override;
    // The first layout, in list order, with a key that types keysym; 0
    // when none has one.
    uint32_t keysymToKey(uint32_t keysym) override;
    // The lock state from the lights, then the layouts of "keyboard.kbd".
    bool open() override;
    // Frees the copy of the layout file.
    bool close() override;
    void handleKeysym(uint32_t key, bool down) override;
    void toggleLock(uint32_t bit, bool down) override;
    // Reads the named resource through the resource opener.
    virtual bool loadLayouts(const char* name);
    // Takes a copy of the whole file and makes a layout of each record. A
    // file whose records or dead tables do not lie inside it, or a layout
    // with more dead tables than it has room for, is refused whole.
    virtual bool parseLayouts(si_file* file);
    // The layout after the current one, or the first; the bell when the
    // current layout changed.
    virtual void nextLayout();

    // The dead key waiting for its base, -1 when none is.
    int32_t pendingDeadTable() const { return deadTable; }

protected:
    // Deletes the layouts and the file copy they point into.
    void dropLayouts();

    std::unique_ptr<uint8_t[]> layoutFile;
    uint32_t gesture = 0;  // 1: Shift went down, 2: Ctrl went down, since the last other key
    uint32_t deadKeysym = 0;
    uint32_t deadKey = 0;
    int32_t deadTable = -1;
    // Bytes still to come of a key code sent in three bytes (codes of 128
    // and up: a byte with code 0, then the code's high and low bits).
    uint32_t longCodeBytes = 0;
};

// Checks a layout file in memory against its own counts and offsets; true
// when every record and every dead table with its pairs lies inside it and
// no layout has more than 127 dead tables.
bool gr_layout_file_sound(const uint8_t* data, size_t size);
