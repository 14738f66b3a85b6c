/*
 * Shows an error from the start of the current line, waits for a key and then has draw_progress()
 * put the bars back. Texts come from the message catalogue and go out character by character.
 * lock_answer() displays nothing and only maps a state word.
 */
#include "bootexec/screens/prompts.h"

#include "bootexec/messages/message_catalogue.h"
#include "bootexec/messages/message_format.h"
#include "bootexec/screens/screen_state.h"
#include "bootexec/support/display.h"
#include "bootexec/support/keyboard.h"

namespace {

// Prints the text as it is, never as a pattern.
void print_plain(nt_string text) {
    for (const char* p = text.ansi(); *p; ++p) display_char(*p);
}

message_key verb_of(std::uint32_t operation) {
    switch (operation) {
    case 2: return message_key::TEXT_ERROR_FDISK_1_READ;
    case 3: return message_key::TEXT_ERROR_FDISK_1_WRITE;
    case 5: return message_key::TEXT_ERROR_FDISK_1_SYNC;
    default: return message_key::TEXT_ERROR_FDISK_1_OPERATE;
    }
}

}  // namespace

std::uint32_t disk_error_prompt(std::uint32_t shown_disk, std::uint32_t operation, std::uint32_t sector) {
    display_char('\r');
    // With the default texts, a read error at sector 12345 of disk 1 shows "ERROR: Unable to read
    // disk 1 sector 12345 (Retry, Ignore, ignore All) ".
    print_plain(
        render_message(message_key::TEXT_ERROR_FDISK_1, message_text(verb_of(operation)), shown_disk));
    if (operation != 5) print_plain(render_message(message_key::TEXT_ERROR_FDISK_2, sector));
    print_plain(nt_string(message_text(message_key::TEXT_ERROR_FDISK_3)));
    std::uint32_t answer = 0;
    // The answers are all non-zero, so 0 means none yet and an unlisted key waits again.
    while (!answer) {
        switch (wait_key()) {
        case 0: answer = answer_abort; break;
        case 'r': answer = answer_retry; break;
        case 'i': answer = answer_skip; break;
        case 'a': answer = answer_ignore_all; break;
        default: break;
        }
    }
    draw_progress();
    return answer;
}

void engine_error_display(std::uint32_t code, const char* message) {
    if (code == 17) return;
    display_char('\r');
    print_plain(render_message(message_key::TEXT_ERROR_RESIZE, message));
    // Whichever key comes, or 0 from an unreadable keyboard, the program goes on.
    wait_key();
    draw_progress();
}

std::uint32_t lock_answer(std::uint32_t state_word) { return (state_word & 1) ? 6 : 2; }
