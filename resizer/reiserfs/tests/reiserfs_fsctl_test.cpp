// ReiserFS through the engine's entry, as fsctl drives it: detection,
// refusals that name the kind, and a new volume checked by the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "resizer/reiserfs/tests/reiserfs_images.h"
#include "tools/testsupport/tool_path.h"

namespace resizer::reiserfs_test {
namespace {

std::string Fsctl() { return testsupport::tool_path("fsctl"); }

// fsctl's `field=value` lines as a map.
std::map<std::string, std::string> Describe(std::vector<std::string> args) {
    // The arguments are taken by value, so putting the tool's path in front does not alter the
    // caller's list.
    args.insert(args.begin(), Fsctl());
    auto r = testsupport::run_command(args);
    std::map<std::string, std::string> out;
    std::size_t at = 0;
    while (at < r.out.size()) {
        std::size_t end = r.out.find('\n', at);
        // A last line without a newline still counts; it ends where the output does.
        if (end == std::string::npos) end = r.out.size();
        std::string line = r.out.substr(at, end - at);
        auto eq = line.find('=');
        // Splits at the first '=', so a value may itself contain one. If a field is printed twice,
        // the later value wins.
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
        at = end + 1;
    }
    // Stored last, so the exit status replaces any printed field of the same name.
    out["status"] = std::to_string(r.status);
    return out;
}

struct EntryCase {
    const char* name;
    // Receives the image's path and edits the file in place, after mkreiserfs has made it and
    // before fsctl runs.
    std::function<void(const std::string&)> patch;
    std::vector<std::string> args;  // after `info IMG`
    const char* kind;
    const char* message;  // "" for none
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

// The superblock starts at byte 65536, with its magic at offset 52 and its version at 72. The same
// patch appears with and without --kind to set a recorded kind against plain detection.
const EntryCase kEntryCases[] = {
    {"detected", [](auto&) {}, {}, "reiserfs", ""},
    {"jr_magic_detected",
     [](auto& i) { Text(i, 65536 + 52, "ReIsEr3Fs"); },
     {},
     "reiserfs",
     "10 Unsupported FS version"},
    {"jr_magic_recorded",
     [](auto& i) { Text(i, 65536 + 52, "ReIsEr3Fs"); },
     {"--kind", "reiserfs"},
     "reiserfs",
     "10 Unsupported FS version"},
    // An unusable 3.5 superblock is not ReiserFS to detection, which moves on;
    // such a failure names no kind.
    {"v35_version1_detected",
     [](auto& i) {
         // Both patches are needed for this case: the 3.5 magic and a version field of 1.
         Text(i, 65536 + 52, "ReIsErFs");
         Patch16(i, 65536 + 72, 1);
     },
     {},
     "none",
     ""},
    {"v35_version1_recorded",
     [](auto& i) {
         Text(i, 65536 + 52, "ReIsErFs");
         Patch16(i, 65536 + 72, 1);
     },
     {"--kind", "reiserfs"},
     "none",
     "5 Invalid format"},
};

class EntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryTest, AnalysisThroughTheEntry) {
    const EntryCase& c = GetParam();
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    Mkfs(img, 64ull << 20);
    c.patch(img);
    std::vector<std::string> args{"info", img};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto d = Describe(args);
    EXPECT_EQ(d["kind"], c.kind);
    // Looking up an absent field in the map yields an empty string, so "" stands for a blank
    // message as well as for none printed.
    EXPECT_EQ(d["message"], c.message);
}

INSTANTIATE_TEST_SUITE_P(Reiser, EntryTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReiserEntry, RegionBelowTheVolumeNamesTheKind) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    Mkfs(img, 64ull << 20);
    // 64 MiB is 16384 blocks of 8 sectors, or 131072 sectors. The region of 131071 is one sector
    // too short for the volume, yet it still holds the superblock, so the kind can be named.
    auto d = Describe({"info", img + "@0+" + std::to_string(16384 * 8 - 1)});
    EXPECT_EQ(d["kind"], "reiserfs");
    EXPECT_EQ(d["message"], "6 Invalid partition size");
}

TEST(ReiserEntry, FormatThenCheck) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    MakeSparse(img, 64ull << 20);
    auto made = Describe({"format", img, "--kind", "reiserfs"});
    // Stops here on failure, because the check below is compared with the figures this format
    // printed.
    ASSERT_EQ(made["status"], "0");
    auto d = Describe({"check", img});
    EXPECT_EQ(d["kind"], "reiserfs");
    EXPECT_EQ(d["files"], "0");
    EXPECT_EQ(d["dirs"], "1");
    // 8212 blocks of 8 sectors, 65696 in all, reach just past the root leaf at block 8211.
    EXPECT_EQ(d["safe_shrink_size"], std::to_string(8212 * 8));
    // The free count must be the same whether it comes from the format or from a later check of
    // the image.
    EXPECT_EQ(d["blocks_free"], made["blocks_free"]);
    EXPECT_EQ(d["message"], "");
}

}  // namespace
}  // namespace resizer::reiserfs_test
