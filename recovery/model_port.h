#pragma once
#include <cstdint>

// The few calls the search makes of the partition model. The program uses
// the model itself (model_port::live()); tests hand in a scripted model.
class model_port {
public:
    virtual ~model_port() = default;
    // Values as the API answers them; the search uses their low 32 bits.
    virtual uint64_t get(uint32_t code) = 0;
    virtual uint32_t set(uint32_t code, uint32_t value) = 0;
    // Moves the history back onto the newest operation mark and rebuilds
    // the model: one undo unit.
    virtual void undoUnit() = 0;
    // Forgets what was undone, so that it can never be redone.
    virtual void dropUndone() = 0;

    // The partition model of this process.
    static model_port& live();
};
