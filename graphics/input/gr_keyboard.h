#pragma once
// The keyboard as the event wait sees it: the process-wide object that the
// console keyboard derives from. The virtual operations are declared in the
// order of the virtual table; the base answers with the neutral behaviour
// of a keyboard that has no console and no layouts.
#include <cstdint>

struct GrEvent;
class GrKeyLayout;

class GrKeyboard {
public:
    // Deletes every layout of the list.
    virtual ~GrKeyboard();
    // Turns one medium-raw byte into a key event in the record.
    virtual void processScancode(GrEvent& event, uint8_t code) = 0;
    // The modifier and lock bits now.
    virtual uint32_t getState() { return state; }
    virtual uint8_t getLeds() = 0;
    virtual void setLeds(uint8_t leds) = 0;
    // A byte is ready to be read.
    virtual bool hasInput() = 0;
    // Reads one byte and makes its event; a failed read leaves the record.
    virtual void readEvent(GrEvent& event) = 0;
    // The key that types keysym; without layouts, the keysym itself.
    virtual uint32_t keysymToKey(uint32_t keysym) { return keysym; }
    // The lock state from the keyboard lights.
    virtual bool open();
    virtual bool close() { return true; }
    virtual void reactivate() {}
    virtual void handleKeysym(uint32_t key, bool down) {}
    virtual void toggleLock(uint32_t bit, bool down) {}

    // The descriptor the event wait sleeps on; -1 when there is none.
    int32_t descriptor() const { return terminal; }

    GrKeyLayout* currentLayout() const { return current; }
    GrKeyLayout* firstLayout() const { return head; }

protected:
    // Appends to the layout list, which owns it; the first becomes current.
    void appendLayout(GrKeyLayout* layout);

    GrKeyLayout* current = nullptr;
    uint8_t keyDown[128] = {};
    uint32_t state = 0;
    uint32_t heldLocks = 0;
    GrKeyLayout* head = nullptr;
    GrKeyLayout* tail = nullptr;
    int32_t terminal = -1;
};

// Modifier and lock bits of the keyboard state.
constexpr uint32_t gr_state_shift = 1;
constexpr uint32_t gr_state_caps_lock = 2;
constexpr uint32_t gr_state_ctrl = 4;
constexpr uint32_t gr_state_alt = 8;
constexpr uint32_t gr_state_alt_gr = 16;
constexpr uint32_t gr_state_num_lock = 32;
constexpr uint32_t gr_state_scroll_lock = 64;
constexpr uint32_t gr_state_insert = 1024;
