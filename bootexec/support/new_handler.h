#pragma once
// The handler the program's allocator calls when memory runs out.

using native_new_handler = void (*)();

// Installs handler and returns the one it replaces.
native_new_handler native_set_new_handler(native_new_handler handler);
native_new_handler native_current_new_handler();
