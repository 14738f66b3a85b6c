#pragma once
// Console switching. The kernel sends SIGUSR2 when another console wants
// the display and again when the display comes back. The handler does no
// more than write a byte to the console pipe: the switch itself runs in the
// event wait on the GUI thread, outside any drawing, where taking the cursor
// mutex cannot block the thread against itself.

// The SIGUSR2 handler.
void gr_console_signal(int signal_number);
// Makes the console pipe (once) and installs the handler for SIGUSR2.
void gr_console_install_handler();
// The read end of the console pipe; -1 before the handler is installed.
int gr_console_descriptor();
// A switch byte is waiting in the pipe.
bool gr_console_switch_pending();
// Run by the event wait under the GUI lock when a switch byte is waiting.
// A release answers VT_RELDISP 1 holding the cursor mutex and then waits,
// reading only the console pipe, until the display comes back; that answers
// VT_ACKACQ, refreshes the keyboard's locks and repaints the whole screen.
// A failed answer rings the bell and the switch goes ahead.
void gr_console_switch();
// Sets the console-active flag (the screen's opening sets it).
void gr_set_console_active(bool active);
