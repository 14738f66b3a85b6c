/*
 * Holds a single process-wide handler pointer, null until one is installed; nothing here calls it.
 */
#include "bootexec/support/new_handler.h"

namespace {
native_new_handler installed = nullptr;
}

native_new_handler native_set_new_handler(native_new_handler handler) {
    native_new_handler previous = installed;
    installed = handler;
    return previous;
}

native_new_handler native_current_new_handler() { return installed; }
