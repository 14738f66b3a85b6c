// The stand-in daemon writes what its script says, byte for byte.
#include "platform/gpm/fake_gpmd.h"
#include "tools/testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Needs a non-blocking descriptor: the daemon holds a write end open, so a blocking read would
// wait on the empty FIFO instead of ending the loop.
std::vector<uint8_t> drain(int fd) {
    std::vector<uint8_t> out;
    uint8_t buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
    return out;
}

// The rows share one daemon and build on each other: left down gives 0x83, right as well 0x82, and
// left up again 0x86, which the split packets below still carry.
TEST(FakeGpmd, ScriptLinesBecomePackets) {
    testsupport::temp_dir dir;
    fake_gpmd daemon(dir.path());
    ASSERT_TRUE(daemon.ok()) << daemon.error();
    int fd = open(daemon.data_path().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    struct row {
        const char* line;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"move 3 -2", {0x87, 3, 0xFE, 0, 0}},
        {"move 200 -130", {0x87, 127, 0x80, 73, 0xFE}},
        {"press left", {0x83, 0, 0, 0, 0}},
        {"press right", {0x82, 0, 0, 0, 0}},
        {"release left", {0x86, 0, 0, 0, 0}},
        {"raw 00 87 1 2 3 4", {0x00, 0x87, 1, 2, 3, 4}},
    };
    for (const row& r : rows) {
        std::string error;
        ASSERT_TRUE(daemon.command(r.line, error)) << error;
        EXPECT_EQ(drain(fd), r.bytes) << r.line;
    }
    std::string error;
    ASSERT_TRUE(daemon.script({"split", "move 1 0"}, error)) << error;
    // The last two bytes stay in the daemon until another packet is sent.
    EXPECT_EQ(drain(fd), (std::vector<uint8_t>{0x86, 1, 0})) << "the first three bytes alone";
    ASSERT_TRUE(daemon.command("move 0 1", error)) << error;
    EXPECT_EQ(drain(fd), (std::vector<uint8_t>{0, 0, 0x86, 0, 1, 0, 0})) << "the rest with the next packet";
    // One line for each kind of refusal: unknown word, missing number, unknown button, and a value
    // above 0xFF.
    for (const char* bad : {"jump 1 2", "move 1", "press thumb", "raw 1FF"})
        EXPECT_FALSE(daemon.command(bad, error)) << bad;
    close(fd);
}

// The daemon does not accept here; a connection completes as soon as it enters the listen queue.
TEST(FakeGpmd, ControlSocketAcceptsAConnection) {
    testsupport::temp_dir dir;
    fake_gpmd daemon(dir.path());
    ASSERT_TRUE(daemon.ok()) << daemon.error();
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the array holds keeps the last zero as terminator.
    daemon.control_path().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(s);
}

}  // namespace
