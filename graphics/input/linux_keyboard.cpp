#include "graphics/input/linux_keyboard.h"

#include "graphics/input/input_sources.h"
#include "graphics/screen/console_switch.h"
#include "graphics/screen/headless.h"
#include "graphics/screen/screen.h"
#include "platform/console/console_ops.h"
#include "platform/console/console_standin.h"
#include "platform/fbdev/fb_ops.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/select.h>
#include <unistd.h>

namespace {

const char* const tty_names[] = {"/dev/tty0", "/dev/tty"};
constexpr uint32_t tty_name_count = 2;

GrLinuxKeyboard* the_keyboard = nullptr;

// Which console the keyboard may open. A test that installed its own
// console table gets it; GR_HEADLESS kbd=none means no keyboard and
// kbd=FIFO a console stand-in reading that FIFO. A screen on a stand-in
// never meets the machine's own console: without a console stand-in such a
// run has no keyboard.
bool console_available() {
    if (!gr_console_ops_is_linux()) return true;
    if (auto fifo = gr_headless_setting("kbd")) {
        if (*fifo == "none" || fifo->empty()) return false;
        static std::unique_ptr<console_standin> headless;
        headless = std::make_unique<console_standin>(*fifo);
        headless->install();
        return true;
    }
    return gr_fb_ops_is_linux();
}

}  // namespace

uint8_t GrLinuxKeyboard::getLeds() {
    uint8_t leds = 0;
    if (gr_console().get_leds(terminal, &leds) != 0) return 0;
    return leds;
}

void GrLinuxKeyboard::setLeds(uint8_t leds) { gr_console().set_leds(terminal, leds); }

bool GrLinuxKeyboard::hasInput() {
    if (terminal < 0) return false;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(terminal, &set);
    timeval zero{};
    return select(terminal + 1, &set, nullptr, nullptr, &zero) > 0;
}

void GrLinuxKeyboard::readEvent(GrEvent& event) {
    // Straight from the descriptor: bytes buffered in a stream would be
    // invisible to the select() of the event wait.
    uint8_t byte;
    if (terminal >= 0 && read(terminal, &byte, 1) == 1) processScancode(event, byte);
}

bool GrLinuxKeyboard::open() {
    gr_console_ops& console = gr_console();
    for (; ttyName < tty_name_count; ++ttyName) {
        terminal = console.open(tty_names[ttyName]);
        if (terminal >= 0) break;
    }
    if (terminal < 0) {
        std::fputs("DURAZODU: Filed to open a tty\n", stderr);
        return false;
    }
    ttyOpen = true;
    // The layouts come before any mode changes: without them the console
    // is left exactly as it was.
    if (!GrSmartKeyboard::open()) return false;

    console.get_keyboard_mode(terminal, &savedKeyboardMode);
    console.get_attributes(terminal, &savedAttributes);
    console.set_keyboard_mode(terminal, K_MEDIUMRAW);
    termios raw = savedAttributes;
    raw.c_iflag = IGNBRK | IGNPAR;
    raw.c_oflag = 0;
    raw.c_cflag = CS8 | CREAD;
    raw.c_lflag = 0;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    console.set_attributes(terminal, TCSANOW, &raw);
    modesChanged = true;

    consoleModeSaved = console.get_console_mode(terminal, &savedConsoleMode) == 0;
    if (consoleModeSaved) console.set_console_mode(terminal, KD_GRAPHICS);

    console.get_vt_mode(terminal, &vtMode);
    vtMode.mode = VT_PROCESS;
    vtMode.relsig = SIGUSR2;
    vtMode.acqsig = SIGUSR2;
    vtMode.frsig = 0;
    gr_console_install_handler();
    console.set_vt_mode(terminal, &vtMode);
    return true;
}

bool GrLinuxKeyboard::close() {
    gr_console_ops& console = gr_console();
    if (modesChanged) {
        console.set_keyboard_mode(terminal, savedKeyboardMode);
        if (consoleModeSaved) console.set_console_mode(terminal, savedConsoleMode);
        vtMode.mode = VT_AUTO;
        vtMode.waitv = 0;
        vtMode.relsig = 0;
        console.set_vt_mode(terminal, &vtMode);
        console.set_attributes(terminal, TCSANOW, &savedAttributes);
        modesChanged = consoleModeSaved = false;
    }
    if (ttyOpen) {
        console.close(terminal);
        ttyOpen = false;
        terminal = -1;
    }
    return GrSmartKeyboard::close();
}

void GrLinuxKeyboard::reactivate() { GrKeyboard::open(); }

void GrLinuxKeyboard::handleKeysym(uint32_t key, bool down) {
    GrSmartKeyboard::handleKeysym(key, down);
    // On press, release and every repeat alike, as the console does.
    if ((state & gr_state_ctrl) && (state & gr_state_alt) && key >= gr_key_f1 && key <= gr_key_f10) {
        int console = int(key - gr_key_f1) + 1;
        if (state & gr_state_shift) console += 10;
        gr_beep();
        gr_console().activate(terminal, console);
    }
}

bool gr_keyboard_create() {
    if (the_keyboard || !console_available()) return false;
    auto keyboard = std::make_unique<GrLinuxKeyboard>();
    if (!keyboard->open()) {
        // Half open is not kept: it would read a terminal that is not in
        // medium-raw mode with no layout to read it through.
        keyboard->close();
        return false;
    }
    the_keyboard = keyboard.release();
    gr_set_keyboard(the_keyboard);
    return true;
}

bool gr_keyboard_destroy() {
    if (!the_keyboard) return false;
    if (gr_keyboard() == the_keyboard) gr_set_keyboard(nullptr);
    bool closed = the_keyboard->close();
    delete the_keyboard;
    the_keyboard = nullptr;
    return closed;
}

void gr_keyboard_reactivate() {
    if (GrKeyboard* keyboard = gr_keyboard()) keyboard->reactivate();
}

void gr_keyboard_forget_for_tests() {
    if (gr_keyboard() == the_keyboard) gr_set_keyboard(nullptr);
    delete the_keyboard;
    the_keyboard = nullptr;
}
