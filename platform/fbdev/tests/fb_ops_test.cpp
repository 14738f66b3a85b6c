/*
 * Tests how the halt program is started and, in a fenced build, that the Linux tables refuse their
 * calls. The halt tests pass their own exec functions to gr_run_halt, so a real child is forked
 * but no halt program runs; a pipe carries back what the child was asked to run.
 */
#include "platform/fbdev/fb_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An exec function has no argument to spare for the pipe, so the child finds it in this global,
// copied by fork.
int seam_pipe = -1;

// Stands in for execv in the child: says what it was asked to run and ends
// the child, as a started program would.
int report_exec(const char* path, char* const argv[]) {
    std::string said = path;
    for (char* const* a = argv; *a; ++a) said += std::string(" [") + *a + "]";
    // The separate code 99 tells a failed report apart from the expected 5.
    if (write(seam_pipe, said.data(), said.size()) != ssize_t(said.size())) _exit(99);
    _exit(5);
}

// Returns as execv does when it cannot start a program.
int failing_exec(const char*, char* const[]) { return -1; }

TEST(HaltRunner, RunsSbinHaltItselfWithoutAShellAndReturnsItsStatus) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    seam_pipe = p[1];
    int status = gr_run_halt(report_exec);
    // With the parent's write end closed, a child that wrote nothing gives end of file instead of
    // a read that blocks forever. The child has already ended by now, so one read gets the whole
    // short message.
    close(p[1]);
    char buf[256] = {};
    ssize_t n = read(p[0], buf, sizeof buf - 1);
    close(p[0]);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buf, size_t(n)), "/sbin/halt [halt]");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
}

TEST(HaltRunner, AProgramThatCannotStartGivesStatus127) {
    int status = gr_run_halt(failing_exec);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 127);
}

// The fenced build must never reach the real device: each call ends the
// process before it is made.
TEST(DeviceFence, RefusesEveryCallOfTheLinuxTables) {
#ifndef DEVICE_FENCE
    GTEST_SKIP() << "a build without the device fence reaches the real device";
#else
    // The fence sits in the Linux tables, so the calls below test it only while those are in use.
    ASSERT_TRUE(gr_fb_ops_is_linux());
    fb_fix_screeninfo fix{};
    fb_var_screeninfo var{};
    fb_cmap map{};
    uint8_t byte = 0;
    // EXPECT_DEATH runs the call in a child process and matches its stderr, so the abort does not
    // end the test itself.
    EXPECT_DEATH(gr_fb().open("/dev/fb0"), "device fence: open");
    EXPECT_DEATH(gr_fb().get_fscreeninfo(0, &fix), "device fence: FBIOGET_FSCREENINFO");
    EXPECT_DEATH(gr_fb().get_vscreeninfo(0, &var), "device fence: FBIOGET_VSCREENINFO");
    EXPECT_DEATH(gr_fb().put_cmap(0, &map), "device fence: FBIOPUTCMAP");
    EXPECT_DEATH(gr_fb().map(4096, 0), "device fence: mmap");
    EXPECT_DEATH(gr_fb().unmap(&byte, 1), "device fence: munmap");
    EXPECT_DEATH(gr_fb().close(1000), "device fence: close");
    EXPECT_DEATH(gr_fb().halt(), "device fence: halt");
    EXPECT_DEATH(gr_vga().ioperm(0x3CE, 2, 1), "device fence: ioperm");
    EXPECT_DEATH(gr_vga().outw(0x0005, 0x3CE), "device fence: port output");
    EXPECT_DEATH(gr_vga().read(&byte), "device fence: planar read");
    EXPECT_DEATH(gr_vga().write(&byte, 1), "device fence: planar write");
    EXPECT_DEATH(gr_vga().fill(&byte, 1, 1), "device fence: planar fill");
#endif
}

}  // namespace
