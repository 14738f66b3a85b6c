// The fixture tool's own tests: what it builds passes the format's checker,
// and its walk of a built tree lists exactly what it planned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

std::string Tool() { return testsupport::tool_path("reiserfs-fixture"); }

// One volume to build. name ends up in the test's own name, so it must be unique and use only
// letters, digits and underscores; args follow "build IMG" on the tool's command line.
struct BuildCase {
    const char* name;
    const char* mkfs_format;
    std::vector<std::string> args;
};
// googletest finds this by argument-dependent lookup, so a failing case is shown by name instead
// of as the struct's raw bytes.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class FixtureBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(FixtureBuild, PassesTheCheckerAndListsItsPlan) {
    const BuildCase& c = GetParam();
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    {
        // The inner scope closes the stream, flushing the byte before mkreiserfs opens the file.
        // Writing one byte at offset 268435455 gives an image of exactly 256 MiB without writing
        // the rest.
        std::ofstream f(img, std::ios::binary);
        f.seekp((256ll << 20) - 1);
        f.put('\0');
    }
    ASSERT_EQ(testsupport::run_command({"mkreiserfs", "-f", "-q", "--format", c.mkfs_format, img}).status, 0);
    std::vector<std::string> argv{Tool(), "build", img};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto plan = testsupport::run_command(argv);
    ASSERT_EQ(plan.status, 0);
    auto listed = testsupport::run_command({Tool(), "manifest", img});
    ASSERT_EQ(listed.status, 0);
    // build prints its plan and manifest prints what it reads back from the image; the texts must
    // match byte for byte, order included.
    EXPECT_EQ(listed.out, plan.out);
    // Two empty outputs would also be equal, so the plan has to hold a files= count.
    EXPECT_NE(plan.out.find("files="), std::string::npos);

    // sh takes the first argument after the script as $0, so the quoted path needs no escaping.
    // 2>&1 puts the checker's errors into out, which is searched and shown on failure.
    auto fsck = testsupport::run_command({"sh", "-c", "reiserfsck --check -y -q \"$0\" 2>&1", img});
    EXPECT_EQ(fsck.status, 0) << fsck.out;
    EXPECT_NE(fsck.out.find("No corruptions found"), std::string::npos) << fsck.out;
}

// The parameters are all plain strings, so a swapped pair still compiles: the order is seed,
// files, dirs, height, scatter, max_size.
const std::vector<std::string> Args(const char* seed, const char* files, const char* dirs, const char* height,
                                    const char* scatter, const char* max_size = "70000") {
    return {"--seed",     seed,     "--files",  files,  "--dirs",    dirs,
            "--max-size", max_size, "--height", height, "--scatter", scatter};
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, FixtureBuild,
    ::testing::Values(BuildCase{"v36_h2", "3.6", Args("1", "5", "1", "2", "none", "3000")},
                      BuildCase{"v36_h3_half", "3.6", Args("2", "400", "20", "3", "half")},
                      BuildCase{"v36_h4_random", "3.6", Args("3", "600", "30", "4", "random")},
                      BuildCase{"v36_h5_small_tree", "3.6", Args("4", "60", "3", "5", "none", "9000")},
                      BuildCase{"v36_one_large_directory", "3.6", Args("5", "900", "0", "3", "none", "100")},
                      BuildCase{"v36_many_small_directories", "3.6",
                                Args("1", "3000", "600", "4", "none", "2000")},
                      BuildCase{"v35_h2", "3.5", Args("6", "5", "1", "2", "random", "3000")},
                      BuildCase{"v35_h3_none", "3.5", Args("7", "400", "20", "3", "none")},
                      BuildCase{"v35_h4_half", "3.5", Args("8", "600", "30", "4", "half")}),
    [](const auto& info) { return std::string(info.param.name); });

// Registers under FixtureBuild, while the cases above run under Fixture/FixtureBuild.
TEST(FixtureBuild, RefusesHeightsTheTreeCannotHave) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    {
        std::ofstream f(img, std::ios::binary);
        f.seekp((64ll << 20) - 1);
        f.put('\0');
    }
    ASSERT_EQ(testsupport::run_command({"mkreiserfs", "-f", "-q", img}).status, 0);
    // Too many files for a height of 2, then too few for 4: both are well-formed requests and exit
    // with 1, whereas an unknown scatter word exits with 2.
    EXPECT_EQ(testsupport::run_command({Tool(), "build", img, "--files", "500", "--height", "2"}).status, 1);
    EXPECT_EQ(testsupport::run_command({Tool(), "build", img, "--files", "0", "--height", "4"}).status, 1);
    EXPECT_EQ(testsupport::run_command({Tool(), "build", img, "--scatter", "diagonal"}).status, 2);
}

}  // namespace
