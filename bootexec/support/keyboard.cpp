/*
 * Turns records of a keyboard class device into characters. wait_key() draws on read_keyboard(),
 * which opens the device when no handle is stored and then reads a single record through it.
 */
#include "bootexec/support/keyboard.h"

#include "bootexec/support/display.h"
#include "platform/nt/keyboard_scan_table.h"
#include "platform/nt/nt_string.h"

namespace {

HANDLE keyboard = nullptr;

constexpr ACCESS_MASK keyboard_access = GENERIC_READ | SYNCHRONIZE | FILE_READ_ATTRIBUTES;
// Synchronous I/O makes ZwReadFile return only when the read is finished, so no event is needed to
// wait for it.
constexpr ULONG keyboard_options = FILE_SYNCHRONOUS_IO_NONALERT | FILE_DIRECTORY_FILE;

NTSTATUS open_keyboard() {
    nt_string name("\\Device\\KeyboardClass");
    name.append("0");
    OBJECT_ATTRIBUTES attributes;
    nt_init_attributes(attributes, name.unicode(), OBJ_CASE_INSENSITIVE);
    IO_STATUS_BLOCK io{};
    HANDLE h = nullptr;
    NTSTATUS status = ZwCreateFile(&h, keyboard_access, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, 0,
                                   FILE_OPEN, keyboard_options, nullptr, 0);
    // A failed open stores nothing, so the next read tries again.
    if (nt_success(status)) keyboard = h;
    return status;
}

}  // namespace

NTSTATUS read_keyboard(KEYBOARD_INPUT_DATA& record) {
    if (!keyboard) {
        NTSTATUS status = open_keyboard();
        if (!nt_success(status)) return status;
    }
    IO_STATUS_BLOCK io{};
    LARGE_INTEGER offset{0};
    return ZwReadFile(keyboard, nullptr, nullptr, nullptr, &io, &record, sizeof record, &offset, nullptr);
}

char wait_key() {
    for (;;) {
        KEYBOARD_INPUT_DATA record;
        if (!nt_success(read_keyboard(record))) return 0;
        // The scan code must be checked against the table's size before it is used as an index.
        if (record.Flags & KEY_BREAK || record.MakeCode >= keyboard_scan_codes) continue;
        char c = keyboard_scan_table[record.MakeCode];
        if (c) {
            display_char(c);
            return c;
        }
    }
}

void keyboard_testing::forget() { keyboard = nullptr; }
