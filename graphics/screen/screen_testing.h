#pragma once

// For tests only: forgets the screen's process-wide state (open flag,
// descriptor, record, row buffer) without any device call, so that one test
// can open the screen again on another stand-in.
void gr_screen_reset_for_tests();
