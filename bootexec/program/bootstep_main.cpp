/*
 * Takes the program from start-up through the script to its end. bootstep_main loads the texts,
 * sets up display and machine, loads the script, runs its operations and then returns or restarts
 * the computer. The script loader can change two flags that decide whether the operations run and
 * whether a restart follows, and the presence of a power-off text chooses between power-off and
 * reboot. run_guarded is the outer frame that ends the process if an exception escapes.
 */
#include "bootexec/program/bootstep_main.h"

#include "bootexec/loader/script_loader.h"
#include "bootexec/messages/message_catalogue.h"
#include "bootexec/messages/message_format.h"
#include "bootexec/ntfiles/file_system.h"
#include "bootexec/ntfiles/image_path.h"
#include "diskmodel/nt.h"
#include "bootexec/screens/operation_screens.h"
#include "bootexec/screens/screen_state.h"
#include "bootexec/support/display.h"
#include "bootexec/support/image_lock.h"
#include "bootexec/support/keyboard.h"
#include "platform/nt/nt_string.h"
#include "platform/nt/platform_version.h"
#include "bootexec/textmode/text_hooks.h"
#include "diskmodel/diskmodel.h"
#include "resizer/library/messages.h"

namespace {

// Engine message codes that the load errors tell apart.
constexpr std::uint8_t engine_internal_error = 1;
constexpr std::uint8_t engine_memory_error = 2;

// For "C:\x.exe" this deletes "C:\x.nam". The outcome is not looked at, so a file that does not
// exist does no harm.
void delete_message_overrides() {
    nt_string path = base_path();
    path.append(u".nam");
    file_system& fs = file_system::instance();
    fs.remove(path.wide());
}

// The sync line left open by the letter run ends as a full bar.
void finish_open_line() {
    // The key and the full bar must be set before draw_progress, which draws from this shared
    // state; line_open is cleared last, once the line has been ended.
    screen_state& s = screen();
    s.open_line = message_key::TEXT_PROGRESS_SYNC;
    s.bar1 = progress_bar::full();
    draw_progress();
    display_char('\n');
    s.line_open = false;
}

void run_operations(bool power_off) {
    const bool no_sync = da_get(api_no_sync) != 0;
    build_operation_screens(power_off);
    // Holds for the commit only; the mode goes back to single_lines below.
    if (no_sync) screen().mode = bar_mode::suppressed;
    da_commit();
    // line_open is looked at after the commit, because the work itself may leave a line open.
    if (screen().line_open) {
        finish_open_line();
    } else {
        close_bars();
        new_page(true);
    }
    screen().mode = bar_mode::single_lines;
    clear_operation_screens();
}

// NtShutdownSystem is refused without this privilege enabled in the process token. A failure here
// is not reported: the shutdown request then fails and restart falls through to its last message.
void enable_shutdown_privilege() {
    HANDLE token = nullptr;
    if (!nt_success(NtOpenProcessToken(nt_current_process(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)))
        return;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    // Only the low half of the LUID is set; the initializer has left the high half 0.
    privileges.Privileges[0].Luid.LowPart = SE_SHUTDOWN_PRIVILEGE;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    NtAdjustPrivilegesToken(token, 0, &privileges, sizeof privileges, nullptr, nullptr);
    ZwClose(token);
}

[[noreturn]] void idle() {
    // The delay counts in units of 100 ns and a negative value is relative: 10,000,000 units are
    // one second, times 3600 one hour. The loop repeats it for good.
    LARGE_INTEGER a_while;
    a_while.QuadPart = -10000000LL * 3600;
    for (;;) NtDelayExecution(0, &a_while);
}

bool is_nt4(const KPlatform& platform) {
    // A set top bit in the version word rules NT 4.0 out whatever the major number says.
    return !(platform.version & 0x80000000u) && platform.major() < 5;
}

// A machine whose tables were rewritten must not boot on without reading
// them again: once the restart is due the program never returns. A refused
// shutdown is asked once more, then the machine is left halted.
[[noreturn]] void restart(const char* power_off_text) {
    display_text(power_off_text ? power_off_text : message_text(message_key::TEXT_GENERAL_REBOOT));
    enable_shutdown_privilege();
    if (!power_off_text) {
        NtShutdownSystem(ShutdownReboot);
    } else {
        display_char('\n');
        // On NT 4.0 the system is only shut down and the user is told to switch off; idle never
        // returns, so the power-off requests below are not reached.
        if (is_nt4(KPlatform())) {
            NtShutdownSystem(ShutdownNoReboot);
            display_text(message_text(message_key::TEXT_GENERAL_TURNOFF));
            idle();
        }
        display_text(message_text(message_key::TEXT_GENERAL_SHUTDOWN));
        wait_key();
        NtShutdownSystem(ShutdownPowerOff);
    }
    // Reached only if the first request came back; it repeats the same kind of request.
    NtShutdownSystem(power_off_text ? ShutdownPowerOff : ShutdownReboot);
    display_text(message_text(message_key::TEXT_GENERAL_TURNOFF));
    idle();
}

}  // namespace

// Most results map straight to a fixed text. A check error is split further by the engine's code:
// 2 has a fixed text, while 1 and all others have the engine's own text worked into the message.
void print_load_error(load_result result, const resizer::EngineMessage* detail) {
    message_key key = message_key::TEXT_ERROR_LOAD_UNKNOWN;
    switch (result) {
        case load_consistency: key = message_key::TEXT_ERROR_LOAD_CONSISTENCY; break;
        case load_file_error: key = message_key::TEXT_ERROR_LOAD_FILE_ERROR; break;
        case load_version_error: key = message_key::TEXT_ERROR_LOAD_VERSION_ERROR; break;
        case load_no_disk: key = message_key::TEXT_ERROR_LOAD_NO_DISK; break;
        case load_no_partition: key = message_key::TEXT_ERROR_LOAD_NO_PARTITION; break;
        case load_unexpected_eof: key = message_key::TEXT_ERROR_LOAD_UNEXPECTED_EOF; break;
        case load_open_error: key = message_key::TEXT_ERROR_LOAD_OPEN_ERROR; break;
        case load_check_error: {
            // Without a detail the code is 0, which leads to the general check error with an empty
            // text.
            const std::uint8_t code = detail ? detail->code : 0;
            if (code == engine_memory_error) {
                key = message_key::TEXT_ERROR_LOAD_MEMORY_ERROR;
                break;
            }
            key = code == engine_internal_error ? message_key::TEXT_ERROR_LOAD_INTERNAL_ERROR
                                                : message_key::TEXT_ERROR_LOAD_CHECK_ERROR;
            nt_string text = render_message(key, detail && detail->text ? detail->text : "");
            // The text goes through "%s" so that a percent sign in it is not taken as a format.
            display_printf("%s", text.ansi());
            return;
        }
        default: break;
    }
    display_text(message_text(key));
}

int bootstep_main() {
    lock_image_in_memory();
    // Comes before the first text lookup, since the shutdown text read next decides how the run
    // ends.
    load_message_overrides();
    const char* power_off_text = message_text(message_key::TEXT_VAR_SHUTDOWN);
    new_page(true);
    install_text_hooks();
    use_nt_machine();

    // A power-off text asks for a restart by default; load_script gets both flags by address and
    // may change them.
    std::uint8_t restart_flag = power_off_text ? 1 : 0;
    std::uint8_t skip_run_flag = 0;
    const resizer::EngineMessage* detail = nullptr;
    const load_result result = load_script(&restart_flag, &skip_run_flag, &detail);

    // The override file stays only after a good load with api_no_sync set. The option is not even
    // asked for when loading failed, because the left side already decides.
    if (result != load_ok || da_get(api_no_sync) == 0) delete_message_overrides();
    if (result != load_ok) {
        print_load_error(result, detail);
        // If there is no such text, the program goes on without waiting for a key.
        if (const char* key_text = message_text(message_key::TEXT_GENERAL_REBOOT_KEY)) {
            display_text(key_text);
            wait_key();
        }
        // After a failed load the computer may reboot but is never powered off.
        power_off_text = nullptr;
    } else {
        if (!skip_run_flag) run_operations(power_off_text != nullptr);
        if (!restart_flag) display_text(message_text(message_key::TEXT_GENERAL_END));
        da_stop();
    }
    // With the flag clear the program returns to its caller and the computer is not restarted.
    if (!restart_flag) return 0;
    restart(power_off_text);
}

// The body's result is dropped. Any exception ends the process with a failure status, and that
// termination runs no exit handlers or static destructors.
void run_guarded(int (*body)()) {
    try {
        body();
        return;
    } catch (...) {
    }
    display_printf("\nAbnormal termination...\n");
    NtTerminateProcess(nt_current_process(), STATUS_UNSUCCESSFUL);
}
