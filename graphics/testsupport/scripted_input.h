#pragma once
// Scripted input for the event wait: a mouse queue fed by the test, with
// its wake pipe, and a keyboard that reads one byte per key from a pipe.
#include "graphics/input/gr_keyboard.h"
#include "graphics/input/input_sources.h"

#include <deque>
#include <mutex>

namespace grtest {

class scripted_mouse : public GrMouseQueue {
public:
    scripted_mouse();
    ~scripted_mouse() override;
    // Queues one event and writes the wake byte, as the mouse thread does.
    void push(int32_t bits, int32_t x, int32_t y);
    // Writes a wake byte of this value with nothing queued.
    void wakeWith(uint8_t byte);

    bool pending() override;
    bool dequeue(int32_t& bits, int32_t& x, int32_t& y, uint32_t& time) override;
    void lock() override { mutex.lock(); }
    void unlock() override { mutex.unlock(); }
    int32_t wakeDescriptor() override { return pipe[0]; }
    void wakeTaken() override { wakePending = false; }

private:
    struct entry {
        int32_t bits, x, y;
    };
    std::mutex mutex;
    std::deque<entry> queue;
    int pipe[2] = {-1, -1};
    bool wakePending = false;
};

// Each byte read is one key press whose identifier is the byte; the byte
// 0xFF is a key for which the keyboard writes nothing into the record.
class scripted_keyboard : public GrKeyboard {
public:
    static constexpr uint8_t writes_nothing = 0xFF;
    // Reads from the given descriptor (not owned).
    explicit scripted_keyboard(int descriptor) { terminal = descriptor; }
    void setState(uint32_t s) { state = s; }

    void processScancode(GrEvent& event, uint8_t code) override;
    uint8_t getLeds() override { return 0; }
    void setLeds(uint8_t) override {}
    bool hasInput() override;
    void readEvent(GrEvent& event) override;
};

// A pipe whose ends close with it.
struct test_pipe {
    test_pipe();
    ~test_pipe();
    void put(uint8_t byte) const;
    int read_end = -1, write_end = -1;
};

}  // namespace grtest
