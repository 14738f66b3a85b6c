#pragma once
// Where the event wait takes pointer and key input from: the mouse queue and
// the process-wide keyboard. Without them the layer runs on repaints alone.
#include <cstdint>

class GrKeyboard;

// The pointer events queued by the mouse thread.
class GrMouseQueue {
public:
    virtual ~GrMouseQueue() = default;
    // A pointer event can be taken.
    virtual bool pending() = 0;
    // Takes one event: one event bit, the position and the time.
    virtual bool dequeue(int32_t& bits, int32_t& x, int32_t& y, uint32_t& time) = 0;
    // The mouse mutex.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // The read end of the pipe the mouse thread wakes the GUI thread with;
    // -1 when there is none.
    virtual int32_t wakeDescriptor() = 0;
    // Under the mouse mutex, once the wake byte has been read.
    virtual void wakeTaken() = 0;
};

// The installed mouse queue and keyboard, or null. Neither is owned here.
GrMouseQueue* gr_mouse_queue();
void gr_set_mouse_queue(GrMouseQueue* queue);
GrKeyboard* gr_keyboard();
void gr_set_keyboard(GrKeyboard* keyboard);
// The keyboard has input; false without a keyboard.
bool gr_keyboard_has_input();
