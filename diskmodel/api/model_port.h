#pragma once
#include <cstdint>

// The partition model as a front end calls it. Front ends read and change
// the model through the port in use: the model of this process unless a
// test put a scripted model in its place (model_port_scope).
class model_port {
public:
    virtual ~model_port() = default;
    // Values as da_get and da_set answer them.
    virtual uint64_t get(uint32_t code) = 0;
    virtual uint64_t set(uint32_t code, uint64_t value) = 0;
    // Moves the history back onto the newest operation mark and rebuilds
    // the model: one undo unit.
    virtual void undoUnit() = 0;
    // Forgets what was undone, so that it can never be redone.
    virtual void dropUndone() = 0;

    // The partition model of this process.
    static model_port& live();
    // The port in use.
    static model_port& current();
};

// da_get and da_set through the port in use.
uint64_t model_get(uint32_t code);
uint64_t model_set(uint32_t code, uint64_t value);

// Puts a port in place of the one in use for its lifetime.
class model_port_scope {
public:
    explicit model_port_scope(model_port& port);
    ~model_port_scope();
    model_port_scope(const model_port_scope&) = delete;
    model_port_scope& operator=(const model_port_scope&) = delete;

private:
    model_port* previous_;
};
