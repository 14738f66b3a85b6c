// dactl's plan beside its commit: the "op" lines of --plan are the steps the
// commit's progress names, and the dump after the commit shows what they
// said; a refused parameter is in neither, and nothing is done to a GUID
// partition table's protective entry.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/file_bytes.h"
#include "tools/testsupport/tool_path.h"

namespace plan_test {

std::string dactl_path() { return testsupport::tool_path("dactl"); }

struct run_result {
    int status = -1;
    std::vector<std::string> ops;    // the "op" lines, without their number
    std::vector<std::string> steps;  // what the commit's progress names, once each
    std::vector<std::string> errors;
    std::string dump;  // the "part" lines
};

// Runs the script with --plan and --dump; standard error apart.
run_result run(const std::string& image, const std::string& script, bool keep_going) {
    const std::string err = image + ".err";
    std::string cmd = "'" + dactl_path() + "' --disk '" + image + "' --plan --dump" +
                      (keep_going ? " --keep-going" : "") + " - 2>'" + err + "'";
    auto got = testsupport::run_command({"sh", "-c", cmd}, script);
    run_result r;
    r.status = got.status;
    std::istringstream out(got.out);
    for (std::string line; std::getline(out, line);) {
        if (line.rfind("op ", 0) == 0)
            r.ops.push_back(line.substr(line.find(' ', 3) + 1));
        else if (line.rfind("part ", 0) == 0)
            r.dump += line + "\n";
    }
    std::istringstream errors(testsupport::file_bytes(err));
    for (std::string line; std::getline(errors, line);) {
        if (line.rfind("progress ", 0) != 0) {
            r.errors.push_back(line);
            continue;
        }
        // "progress [n/N] what: ..." or "progress what"
        std::string what = line.substr(9);
        if (what.rfind("[", 0) == 0) what = what.substr(what.find("] ") + 2);
        what = what.substr(0, what.find(':'));
        if (what != "write the partition tables" && (r.steps.empty() || r.steps.back() != what))
            r.steps.push_back(what);
    }
    return r;
}

// The name the progress gives an operation of the plan.
std::string step_of(const std::string& op) {
    const std::string code = op.substr(0, op.find(' '));
    if (code == "context") return "move/resize/convert";
    if (code == "hidden") return "hide/unhide";
    if (code == "delete") return "delete";
    if (code == "create") return "create";
    return code;
}

// A field of an "op" line or a "part" line.
std::string field(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + name.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

// The API fixture with a FAT16 volume in its first partition (2048, 20480
// sectors): 219, 221, and the logical 223 and 225.
std::string fat_image(testsupport::temp_dir& dir, const std::string& name) {
    const std::string img = dir.file(name);
    testsupport::image_disk::create(img, api_test::fixture_sectors);
    EXPECT_TRUE(tables_test::sfdisk_apply(img, api_test::fixture));
    auto made = testsupport::run_command({"mkfs.fat", "-F", "16", "--offset", "2048", img, "10240"});
    EXPECT_EQ(made.status, 0) << made.out;
    return img;
}

TEST(DactlPlan, PlannedOperationsAreTheCommittedOnes) {
    testsupport::temp_dir dir;
    const std::string base = fat_image(dir, "base.img");
    const std::string resize = "cur_disk 1 find_interior 2048 context size 10080";
    const std::string refused = "error 2 at line 1: size 999999: there is no room for the partition there";
    struct row {
        std::string script;
        bool keep_going;
        std::vector<std::string> codes;  // of the plan
        std::vector<std::string> errors;
    } const rows[] = {
        {resize, false, {"context"}, {}},
        {resize + " flush", false, {"context"}, {}},
        {"id 225 hidden 1 " + resize, false, {"hidden", "context"}, {}},
        // An open operation is recorded before another partition is
        // deleted: it was shown with that partition in its table.
        {resize + " id 225 delete", false, {"context", "delete"}, {}},
        {"cur_disk 1 find_interior 43009 create fs 0 size 1000", false, {"create"}, {}},
        // A refused size is no part of the operation; with nothing else
        // asked the operation changes nothing.
        {"cur_disk 1 find_interior 2048 context size 999999", true, {}, {refused}},
        {"cur_disk 1 find_interior 2048 context size 999999 flush", true, {}, {refused}},
        {resize + " size 999999 flush", true, {"context"}, {refused}},
        {resize + " size 999999", true, {"context"}, {refused}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.script);
        const std::string img = dir.file("disk.img");
        ASSERT_EQ(testsupport::run_command({"cp", base, img}).status, 0);
        const run_result planned = run(img, r.script, r.keep_going);
        EXPECT_EQ(planned.errors, r.errors);
        std::vector<std::string> codes;
        for (const std::string& op : planned.ops) codes.push_back(op.substr(0, op.find(' ')));
        EXPECT_EQ(codes, r.codes);

        // The same script with its commit: the same plan, the same steps.
        const run_result committed = run(img, r.script + "\ncommit\n", r.keep_going);
        EXPECT_EQ(committed.ops, planned.ops);
        std::vector<std::string> steps;
        for (const std::string& op : planned.ops) steps.push_back(step_of(op));
        EXPECT_EQ(committed.steps, steps);
        // Each operation left the partition its line shows (a delete: the
        // partition is gone).
        for (const std::string& op : planned.ops) {
            SCOPED_TRACE(op);
            const std::string place = " begin=" + field(op, "begin") + " size=" + field(op, "size") + " ";
            if (op.rfind("delete", 0) == 0) {
                EXPECT_EQ(committed.dump.find(" id=" + field(op, "id") + " "), std::string::npos)
                    << committed.dump;
            } else {
                EXPECT_NE(committed.dump.find(place), std::string::npos) << committed.dump;
            }
        }
        if (planned.ops.empty()) {
            EXPECT_EQ(testsupport::file_bytes(img), testsupport::file_bytes(base)) << "nothing planned";
        }
    }
}

// Every partition and disk command on the protective entry of a GUID
// partition table is refused as a write to a disk that cannot be written,
// the drive letter and the context operation included, and the image is
// never written.
TEST(DactlPlan, ProtectiveEntryOfAGuidTableIsNeverChanged) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("gpt.img");
    testsupport::image_disk::create(img, api_test::fixture_sectors);
    ASSERT_TRUE(tables_test::sfdisk_apply(
        img, "label: gpt\nstart=2048,size=20480,type=0FC63DAF-8483-4772-8E79-3D69D8477DE4\n"));
    const std::string before = testsupport::file_bytes(img);
    const std::vector<std::string> commands = {
        "context",     "size 2000", "begin 4032", "fs 0",     "format 5",  "copy",
        "copy_create", "letter 70", "label abcd", "active",   "hidden 1",  "index 2",
        "type 0x0c",   "delete",    "wipe 1",     "lba_flag 1", "clear_disk 0",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const run_result r = run(img, "cur_disk 1\nfind_interior 1 " + command + "\nflush\ncommit\n", true);
        EXPECT_EQ(r.status, 1);
        ASSERT_FALSE(r.errors.empty());
        EXPECT_EQ(r.errors[0], "error 22 at line 2: " + command + ": the disk cannot be written");
        EXPECT_TRUE(r.ops.empty());
        EXPECT_TRUE(r.steps.empty());
        EXPECT_EQ(testsupport::file_bytes(img), before);
    }
}

}  // namespace plan_test
