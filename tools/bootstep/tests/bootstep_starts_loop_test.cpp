// Both starts with the machine's disk on a loop device: the driver reaches
// a block device as it would reach the machine's own disk.

#include "tools/bootstep/tests/prepared_machine.h"
#include "tools/testsupport/loop_device.h"

using namespace bootstep_test;

TEST(BootstepStartsLoop, MoveAndCreateThenLettersThenNothing) {
    const std::string reason = testsupport::loop_device::unavailable_reason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    machine m;
    testsupport::loop_device loop(m.dir + "/disk1.img");
    m.disk = loop.path();
    auto r = m.shell("sed -i \"s#^image=.*#image=$DISK\\nallow_loop=1#\" machine.ini && grep -c allow_loop machine.ini");
    ASSERT_EQ(r.out, "1\n") << r.err;
    check_both_starts(m);
    EXPECT_TRUE(loop.backed_by_image());
}
