// dactl over image files: the dump of an sfdisk-made image and the refusals.
#include <cstdlib>
#include <gtest/gtest.h>

#include "diskmodel/device_fence.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"

namespace {

// Falls back to the current directory when TOOLS_DIR is unset.
std::string dactl() {
    const char* tools = std::getenv("TOOLS_DIR");
    return std::string(tools ? tools : ".") + "/dactl";
}

TEST(Dactl, DumpAndRefusals) {
    testsupport::temp_dir dir;
    std::string img = dir.file("a.img");
    testsupport::image_disk::create(img, 131072);
    ASSERT_TRUE(tables_test::sfdisk_apply(img, "start=2048,size=20480,type=6,bootable\nsize=20480,type=83\ntype=5\n"
                                               "size=8192,type=b\ntype=82\n"));
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // Free runs end on a cylinder boundary of 16 * 63 = 1008 sectors: the first covers 1 to 2015
    // and stops at 2 * 1008 = 2016, short of the partition at 2048. Within the extended partition,
    // a run starts one sector after an EMBR, as 43009 follows the one at 43008. The extended
    // partition gets no line of its own.
    const std::string dump =
        "disk 1 sectors=131072 sector_size=512 heads=16 spt=63\n"
        "free disk=1 begin=1 size=2015\n"
        "part disk=1 id=219 begin=2048 size=20480 type=0x06 fs=- active=1 hidden=0 number=1 letter=C\n"
        "part disk=1 id=221 begin=22528 size=20480 type=0x83 fs=- active=0 hidden=0 number=2 letter=-\n"
        "free disk=1 begin=43009 size=1343\n"
        "part disk=1 id=223 begin=45056 size=8192 type=0x0b fs=- active=0 hidden=0 number=5 letter=D\n"
        "free disk=1 begin=53249 size=1183\n"
        "part disk=1 id=225 begin=55296 size=75776 type=0x82 fs=- active=0 hidden=0 number=6 letter=-\n";
    // Status 2 answers unacceptable arguments and 1 a disk that is missing. The missing disk also
    // suppresses the dump of the good one named before it.
    const Row rows[] = {
        {{"--disk", img, "--dump"}, 0, dump},
        {{"--disk", img + ":512", "--dump"}, 0, dump},
        {{"--disk", img}, 0, ""},
        {{"--disk", img, "--disk", dir.file("missing"), "--dump"}, 1, ""},
        {{"--disk", img + ":1000", "--dump"}, 2, ""},
        {{"--disk", img, "--devroot", dir.path()}, 2, ""},
        {{"--frobnicate"}, 2, ""},
        // Without disks a test build looks at nothing of the machine.
        {{"--dump"}, device_fence_on() ? 2 : -2, ""},
    };
    for (const Row& r : rows) {
        // The marker -2 is no exit status: with the fence off, a bare dump could reach the
        // machine's real disks, so the row is not run.
        if (r.status == -2)
            continue;
        std::vector<std::string> argv = {dactl()};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        SCOPED_TRACE(testing::PrintToString(r.args));
        auto got = testsupport::run_command(argv);
        EXPECT_EQ(got.status, r.status);
        EXPECT_EQ(got.out, r.out);
    }
    // Reading the model writes nothing.
    EXPECT_EQ(tables_test::sfdisk_dump(img).parts.size(), 5u);
    // The count of five includes the extended partition, which the dump leaves out.
    EXPECT_TRUE(tables_test::sfdisk_clean(img));
}

} // namespace
