// dactl over image files: the dump of an sfdisk-made image and the refusals.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

#include "diskmodel/api/keyword_table.h"
#include "diskio/device_fence.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/tool_path.h"

namespace dactl_test {

namespace {

std::string dactl() { return testsupport::tool_path("dactl"); }

// A 64 MiB image laid out by the sfdisk script, in the test's directory.
std::string fixture_image(testsupport::temp_dir& dir, const std::string& script) {
    std::string img = dir.file("a.img");
    testsupport::image_disk::create(img, api_test::fixture_sectors);
    EXPECT_TRUE(tables_test::sfdisk_apply(img, script));
    return img;
}

TEST(Dactl, DumpAndRefusals) {
    testsupport::temp_dir dir;
    std::string img = fixture_image(dir, api_test::fixture);
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const std::string dump =
        "disk 1 sectors=131072 sector_size=512 heads=16 spt=63\n"
        "free disk=1 begin=1 size=2015\n"
        "part disk=1 id=219 begin=2048 size=20480 type=0x06 fs=0 active=1 hidden=0 number=1 letter=C\n"
        "part disk=1 id=221 begin=22528 size=20480 type=0x83 fs=0 active=0 hidden=0 number=2 letter=-\n"
        "free disk=1 begin=43009 size=1343\n"
        "part disk=1 id=223 begin=45056 size=8192 type=0x0b fs=0 active=0 hidden=0 number=5 letter=D\n"
        "free disk=1 begin=53249 size=1183\n"
        "part disk=1 id=225 begin=55296 size=75776 type=0x82 fs=0 active=0 hidden=0 number=6 letter=-\n";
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
        if (r.status == -2) continue;
        std::vector<std::string> argv = {dactl()};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        SCOPED_TRACE(testing::PrintToString(r.args));
        auto got = testsupport::run_command(argv);
        EXPECT_EQ(got.status, r.status);
        EXPECT_EQ(got.out, r.out);
    }
    // Reading the model writes nothing.
    EXPECT_EQ(tables_test::sfdisk_dump(img).parts.size(), 5u);
    EXPECT_TRUE(tables_test::sfdisk_clean(img));
}

}  // namespace

namespace {

// Runs dactl over the image with the script on its standard input; answers
// the exit status and standard error without the progress lines.
testsupport::command_result run_script(const std::string& image, const std::string& script,
                                       const std::vector<std::string>& extra) {
    std::string cmd = '\'' + dactl() + "' --disk '" + image + "'";
    for (const std::string& e : extra) cmd += " " + e;
    std::string err = image + ".err";
    cmd += " - 2>'" + err + "' >/dev/null; s=$?; grep -v '^progress' '" + err + "'; exit $s";
    return testsupport::run_command({"sh", "-c", cmd}, script);
}

TEST(Dactl, ScriptReading) {
    testsupport::temp_dir dir;
    std::string img = fixture_image(dir, "start=2048,size=20480,type=6\n");
    const std::string long_word(300, 'w');
    const std::string not_a_number = "not a number (decimal, 0x hexadecimal or 0 octal, up to 4294967295)\n";
    const std::string not_a_label = "not a label (letters a-p, two a byte, at most 64 bytes)\n";
    struct Row {
        std::string script;
        std::vector<std::string> extra;
        int status;
        std::string err;
    } rows[] = {
        // next_disk fails without a current disk: each form selects disk 1.
        {"disk_num=1 next_disk", {}, 0, ""},
        {"disk_num = 1 next_disk", {}, 0, ""},
        {"disk_num 1\nnext_disk", {}, 0, ""},
        {"disk_num==1 next_disk", {}, 0, ""},
        // A disk that does not exist is an error of the line that names it.
        {"disk_num==9 next_disk",
         {},
         1,
         "error 3 at line 1: disk_num 9: no disk is selected, or there is no such disk\n"},
        {"cur_disk 2",
         {},
         1,
         "error 3 at line 1: cur_disk 2: no disk is selected, or there is no such disk\n"},
        {"cur_disk 0 cur_disk 1 next_disk", {}, 0, ""},
        {"# disk_num 1\nnext_disk # more",
         {},
         1,
         "error 3 at line 2: next_disk: no disk is selected, or there is no such disk\n"},
        // Setting the last error shows how numbers convert.
        {"error 0x10",
         {},
         1,
         "error 16 at line 1: error 0x10: the partition cannot be placed at that place and size\n"},
        {"error 010", {}, 1, "error 8 at line 1: error 010: the operation failed\n"},
        // A number is the whole token: trailing characters, signs and
        // values beyond 32 bits are refused before anything runs.
        {"error 12abc", {}, 2, "dactl: line 1: error 12abc: " + not_a_number},
        {"disk_num 1 size 600M", {}, 2, "dactl: line 1: size 600M: " + not_a_number},
        {"begin 12x", {}, 2, "dactl: line 1: begin 12x: " + not_a_number},
        {"size -1", {}, 2, "dactl: line 1: size -1: " + not_a_number},
        {"size 0x", {}, 2, "dactl: line 1: size 0x: " + not_a_number},
        {"size 4294967296", {}, 2, "dactl: line 1: size 4294967296: " + not_a_number},
        {"size 09", {}, 2, "dactl: line 1: size 09: " + not_a_number},
        {"trace_sector 4294967295", {}, 0, ""},
        // fs and format take a kind's name as well as its number.
        {"disk_num 1 create fs fat32 flush", {}, 0, ""},
        {"disk_num 1 create fs ntfs size 20000 fs 4 flush", {}, 0, ""},
        {"disk_num 1 create fs fat", {}, 2, "dactl: line 1: fs fat: not a number or a file-system kind\n"},
        // check takes no argument; push takes a keyword; label letters.
        {"disk_num 1 check", {}, 1, "error 7 at line 1: check: no such partition, or none is selected\n"},
        {"pop unknown", {}, 1, "error 14 at line 1: pop unknown: the parameter stack is empty\n"},
        {"push_sort sort_method 4 pop stack_mark", {}, 0, ""},
        {"label abcd", {}, 1, "error 7 at line 1: label abcd: no such partition, or none is selected\n"},
        // A label is read whole or refused: an odd letter, one outside a-p
        // or more than 64 bytes would otherwise be dropped unseen.
        {"label abc", {}, 2, "dactl: line 1: label abc: " + not_a_label},
        {"label abcq", {}, 2, "dactl: line 1: label abcq: " + not_a_label},
        {"label " + std::string(130, 'f'), {}, 2, "dactl: line 1: label " + std::string(130, 'f') + ": " + not_a_label},
        {"label " + std::string(128, 'f'), {}, 1,
         "error 7 at line 1: label " + std::string(128, 'f') + ": no such partition, or none is selected\n"},
        // A long token is cut; the cut part is read as the argument.
        {long_word,
         {},
         2,
         "dactl: line 1: " + long_word.substr(0, 255) + " " + long_word.substr(255) + ": " + not_a_number},
        {"foo 5\nbar 6",
         {},
         1,
         "error 6 at line 1: foo 5: not a keyword, or the code cannot be used this way\n"},
        // A context operation is judged after its last parameter, but a
        // parameter the model refuses is no part of it: its own line fails,
        // and a later parameter does not mend it.
        {"disk_num 1 create fs 0 flush", {}, 0, ""},
        {"disk_num 1 create fs 9\nfs 0 flush",
         {},
         1,
         "error 5 at line 1: fs 9: the file system cannot be planned there (Invalid format) "
         "(free area of 108486 sectors from sector 22554)\n"},
        {"disk_num 1 create fs 9 size 100\nflush",
         {},
         1,
         "error 5 at line 1: fs 9: the file system cannot be planned there (Invalid format) "
         "(free area of 108486 sectors from sector 22554)\n"},
        {"disk_num 1 find_interior 30000\nbegin 5\nflush",
         {},
         1,
         "error 7 at line 2: begin 5: no such partition, or none is selected\n"},
        {"foo 5\nbar 6",
         {"--keep-going"},
         1,
         "error 6 at line 1: foo 5: not a keyword, or the code cannot be used this way\nerror 6 at line 2: "
         "bar 6: not a keyword, or the code cannot be used this way\n"},
        // Codes whose value is an address are refused before anything runs.
        {"foo 5 holder 1", {}, 2, "dactl: line 1: holder takes an address\n"},
        {"open_archive 1", {}, 2, "dactl: line 1: open_archive takes an address\n"},
        {"path 1", {}, 2, "dactl: line 1: path takes an address\n"},
        {"backup_commit 1", {}, 2, "dactl: line 1: backup_commit takes an address\n"},
        {"backup_params 1", {}, 2, "dactl: line 1: backup_params takes an address\n"},
        {"backup_target 1", {}, 2, "dactl: line 1: backup_target takes an address\n"},
        {"check_archive 1", {}, 2, "dactl: line 1: check_archive takes an address\n"},
        {"trace_disk 1", {}, 2, "dactl: line 1: trace_disk takes an address\n"},
        // The script goes on after a commit, and is read whole before
        // anything runs; a refused line enters no plan, so the commit does
        // not fail by it.
        {"disk_num 1 commit foo 5 disk_num", {}, 2, "dactl: line 1: disk_num needs an argument\n"},
        {"foo 5\ncommit\nbar 6",
         {"--keep-going"},
         1,
         "error 6 at line 1: foo 5: not a keyword, or the code cannot be used this way\nerror 6 at line 3: "
         "bar 6: not a keyword, or the code cannot be used this way\n"},
        {"disk_num", {}, 2, "dactl: line 1: disk_num needs an argument\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.script);
        auto got = run_script(img, r.script, r.extra);
        EXPECT_EQ(got.status, r.status);
        EXPECT_EQ(got.out, r.err);
    }
    // The sort parameters come back from the stack: the dump is unchanged.
    auto plain = testsupport::run_command({dactl(), "--disk", img, "--dump"});
    auto sorted = testsupport::run_command({dactl(), "--disk", img, "--dump", "-"},
                                           "push_sort sort_method 4 sort_descending 1 pop stack_mark");
    EXPECT_EQ(sorted.status, 0);
    EXPECT_EQ(sorted.out, plain.out);
    // A script from a file, and the dump after it.
    std::string file = dir.file("s.txt");
    FILE* f = std::fopen(file.c_str(), "w");
    std::fputs("disk_num 1 next_disk\n", f);
    std::fclose(f);
    auto r = testsupport::run_command({dactl(), "--disk", img, file, "--dump"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("part disk=1 id=219 begin=2048"), std::string::npos) << r.out;
}

// The dump agrees with sfdisk through the comparison script, and reading
// leaves the image as it was.
TEST(Dactl, DumpAgreesWithSfdisk) {
    testsupport::temp_dir dir;
    std::string img = fixture_image(dir, api_test::fixture);
    std::string copy = dir.file("copy.img");
    ASSERT_EQ(testsupport::run_command({"cp", "--sparse=always", img, copy}).status, 0);
    std::string script = testsupport::beside_program(SOURCE_DIR) + "/tools/dactl/compare-sfdisk";
    auto r = testsupport::run_command({"env", "DACTL=" + dactl(), script, img});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(testsupport::run_command({"cmp", img, copy}).status, 0);
}

}  // namespace

namespace {

// --help and -h print the usage with the recipes and exit 0; --keywords
// lists every keyword of the table with its code, argument, flags and the
// operation it plans, once.
TEST(Dactl, HelpAndKeywords) {
    for (const char* flag : {"--help", "-h"}) {
        auto r = testsupport::run_command({dactl(), flag});
        EXPECT_EQ(r.status, 0) << flag;
        for (const char* part : {"usage: dactl", "--keywords", "--plan", "--quiet", "fat32=6", "ntfs=4",
                                 "ext3=2", "find_interior B context size", "Exit status"})
            EXPECT_NE(r.out.find(part), std::string::npos) << flag << " lacks " << part;
    }
    auto r = testsupport::run_command({dactl(), "--keywords"});
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    struct row {
        uint32_t code = 0;
        std::string kind, flags, operation;
    };
    std::map<std::string, row> listed;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name;
        row k;
        fields >> name >> k.code >> k.kind >> k.flags >> std::ws;
        std::getline(fields, k.operation);
        listed[name] = k;
    }
    EXPECT_EQ(listed.size(), size_t(keyword_count));
    for (const keyword_entry* k = keyword_table(); k->name; ++k)
        EXPECT_EQ(listed[k->name].code, k->code) << k->name;
    // Argument, flags and the operation planned, as the code table and the
    // commit's progress give them.
    const struct {
        const char *keyword, *kind, *flags, *operation;
    } rows[] = {
        {"size", "number", "recorded,operation_parameter,query", "-"},
        {"fs", "kind", "recorded,operation_parameter,query", "-"},
        {"format", "kind", "recorded,operation_parameter,query", "format"},
        {"label", "label", "recorded,query", "set the label"},
        {"create", "-", "recorded,opens_operation", "create"},
        {"push", "keyword", "recorded", "-"},
        {"flush", "-", "recorded", "-"},
        {"holder", "address", "recorded,query", "-"},
        {"commit", "-", "recorded", "-"},
        {"active", "-", "recorded,query", "set the active partition"},
    };
    for (const auto& want : rows) {
        const row& k = listed[want.keyword];
        EXPECT_EQ(k.kind, want.kind) << want.keyword;
        EXPECT_EQ(k.flags, want.flags) << want.keyword;
        EXPECT_EQ(k.operation, want.operation) << want.keyword;
    }
    // An unknown argument still prints the usage, on standard error.
    EXPECT_EQ(testsupport::run_command({dactl(), "--frobnicate"}).out, "");
}

// A number with a unit is refused before the disk is opened for writing:
// nothing of the plan runs and the image keeps every byte.
TEST(Dactl, TrailingCharactersChangeNothing) {
    testsupport::temp_dir dir;
    std::string img = fixture_image(dir, api_test::fixture);
    std::string copy = dir.file("copy.img");
    ASSERT_EQ(testsupport::run_command({"cp", "--sparse=always", img, copy}).status, 0);
    auto r = run_script(
        img, "cur_disk 1\nid 221 delete\nfind_interior 2048 context size 600M flush\ncommit\n", {});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "dactl: line 3: size 600M: not a number (decimal, 0x hexadecimal or 0 octal, up to "
              "4294967295)\n");
    EXPECT_EQ(testsupport::run_command({"cmp", img, copy}).status, 0);
}

// A FAT32 volume does not fit the 28980 sectors left after the partition:
// the refusal names the size it needs, and that size is the extent the same
// script gets where the area is large enough.
TEST(Dactl, RefusedPlanNamesTheSmallestSize) {
    testsupport::temp_dir dir;
    const std::string layout = "start=2048,size=100000,type=83\n";
    std::string small = fixture_image(dir, layout);
    auto refused = run_script(small, "cur_disk 1 create fs fat32 size 1 flush", {});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out,
              "error 5 at line 1: fs fat32: the file system cannot be planned there (Format impossible) "
              "(smallest 67536 sectors, free area of 28980 sectors from sector 102060)\n");

    std::string large = dir.file("large.img");
    testsupport::image_disk::create(large, 2 * api_test::fixture_sectors);
    ASSERT_TRUE(tables_test::sfdisk_apply(large, layout));
    auto made = testsupport::run_command({dactl(), "--disk", large, "--quiet", "--dump", "-"},
                                         "cur_disk 1 create fs fat32 size 1 flush");
    ASSERT_EQ(made.status, 0) << made.err;
    // The new logical partition's extent, its table track included, runs
    // from the end of the free area before it to the start of the next.
    unsigned free_end = 0, begin = 0, after = 0;
    std::istringstream lines(made.out);
    for (std::string line; std::getline(lines, line);) {
        unsigned b = 0, s = 0;
        if (std::sscanf(line.c_str(), "free disk=1 begin=%u size=%u", &b, &s) == 2) {
            if (begin && !after) after = b;
            free_end = b + s;
        } else if (line.find(" fs=6 ") != std::string::npos) {
            begin = free_end;
        }
    }
    EXPECT_EQ(after - begin, 67536u) << made.out;
}

}  // namespace

namespace {

// An ext4 partition made by today's mke2fs: checking or resizing it through
// dactl says which features the engine lacks.
TEST(Dactl, UnsupportedExtVolumeNamesItsFeatures) {
    testsupport::temp_dir dir;
    std::string img = fixture_image(dir, "start=2048,size=100000,type=83\n");
    ASSERT_EQ(
        testsupport::run_command({"mke2fs", "-q", "-F", "-t", "ext4", "-E", "offset=1048576", img, "40000k"})
            .status,
        0);
    const std::string features = "Unsupported FS version: resize_inode dir_index extent ";
    struct Row {
        std::string script;
        std::string start;  // what the error line starts with
    } const rows[] = {
        {"cur_disk 1 find_interior 2048 check",
         "error 15 at line 1: check: the file system check failed (" + features},
        {"cur_disk 1 find_interior 2048 context size 120000 flush",
         "error 5 at line 1: size 120000: the file system cannot be planned there (Resize impossible; the "
         "volume: " +
             features},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.script);
        auto got = run_script(img, r.script, {});
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.out.substr(0, r.start.size()), r.start) << got.out;
    }
}

}  // namespace

namespace {

// A commit on a pipe: each operation one progress line with its step,
// then the table write; --quiet prints none.
TEST(Dactl, CommitProgressNamesEachStep) {
    testsupport::temp_dir dir;
    std::string img = fixture_image(dir, api_test::fixture);
    const std::string script = "cur_disk 1 id 219 hidden 1 id 221 delete commit";
    std::string copy = dir.file("copy.img");
    ASSERT_EQ(testsupport::run_command({"cp", "--sparse=always", img, copy}).status, 0);
    auto run = [&](const std::string& extra) {
        const std::string& on = extra.empty() ? img : copy;
        return testsupport::run_command(
            {"sh", "-c", '\'' + dactl() + "' --disk '" + on + "' " + extra + " - 2>&1 >/dev/null"}, script);
    };
    auto r = run("");
    EXPECT_EQ(r.out,
              "progress [1/2] hide/unhide\n"
              "progress [2/2] delete\n"
              "progress write the partition tables\n");
    EXPECT_EQ(run("--quiet").out, "");
}

}  // namespace

}  // namespace dactl_test
