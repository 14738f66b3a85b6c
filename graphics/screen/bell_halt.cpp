/*
 * Rings the bell through stderr and halts through the device table.
 */
#include "graphics/screen/screen.h"

#include "platform/fbdev/fb_ops.h"

#include <cstdio>

void gr_beep() {
    std::fputc(7, stderr);
    std::fflush(stderr);
}

int gr_halt() { return gr_fb().halt(); }
