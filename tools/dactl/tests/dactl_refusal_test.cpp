// A parameter or command the model refuses changes nothing: the script with
// the refused line and the script without it show the same plan and dump,
// and their commits leave the same disk. Judged by the dump, sfdisk and the
// image bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/dactl/tests/fat_volume.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/text_match.h"
#include "tools/testsupport/tool_path.h"

namespace dactl_refusal_test {

namespace {

std::string dactl() { return testsupport::tool_path("dactl"); }

struct partition {
    uint32_t start, size;
    bool fat;  // a FAT volume of half the partition's size
};

// A 256 MiB disk laid out by sfdisk, with its FAT volumes made by mkfs.
std::string make_disk(const testsupport::temp_dir& dir, const std::string& name,
                      const std::vector<std::string>& entries, const std::vector<partition>& volumes) {
    const std::string img = dir.file(name);
    EXPECT_EQ(testsupport::run_command({"truncate", "-s", "256M", img}).status, 0);
    std::string script;
    for (const std::string& e : entries) script += e + "\n";
    EXPECT_EQ(testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", img}, script).status, 0);
    for (const partition& p : volumes)
        if (p.fat) dactl_test_disks::make_fat_volume(img, p.start, p.size);
    return img;
}

struct run_result {
    int status = -1;
    std::string shown;  // the "op", "part" and "free" lines
    std::vector<std::string> errors;
};

std::string without_ids(const std::string& shown) {
    return testsupport::replace_matches(shown, " id=[0-9]+ ", " id=- ");
}

run_result run(const std::string& img, const std::string& script, bool commit) {
    auto got = testsupport::run_command({dactl(), "--disk", img, "--plan", "--dump", "--keep-going", "--quiet", "-"},
                                        script + (commit ? "\ncommit\n" : "\n"), true);
    run_result r;
    r.status = got.status;
    std::istringstream out(got.out);
    for (std::string line; std::getline(out, line);)
        if (line.rfind("op ", 0) == 0 || line.rfind("part ", 0) == 0 || line.rfind("free ", 0) == 0)
            r.shown += line + "\n";
    std::istringstream err(got.err);
    for (std::string line; std::getline(err, line);)
        if (line.rfind("error ", 0) == 0) r.errors.push_back(line);
    return r;
}

// The table as sfdisk reads it, the image's own name left out.
std::string table_of(const std::string& img) {
    std::string table = testsupport::run_command({"sfdisk", "-d", img}).out;
    for (size_t at = table.find(img); at != std::string::npos; at = table.find(img, at))
        table.replace(at, img.size(), "IMG");
    return table;
}

// The same bytes, but for the serial numbers of the volumes a commit
// formats (taken from the clock): cmp's differing bytes all lie in the
// serial field of a FAT boot sector.
bool same_bytes(const std::string& a, const std::string& b) {
    const auto differing = testsupport::run_command({"cmp", "-l", a, b});
    std::istringstream lines(differing.out);
    std::ifstream image(a, std::ios::binary);
    for (uint64_t offset; lines >> offset;) {
        std::string rest;
        std::getline(lines, rest);
        const uint64_t at = offset - 1, sector = at / 512, within = at % 512;
        const bool fat16_serial = within >= 39 && within < 43, fat32_serial = within >= 67 && within < 71;
        unsigned char signature[2] = {};
        image.seekg(std::streamoff(sector * 512 + 510));
        image.read(reinterpret_cast<char*>(signature), 2);
        if (!(fat16_serial || fat32_serial) || signature[0] != 0x55 || signature[1] != 0xAA) return false;
    }
    return differing.status == 0 || !differing.out.empty();
}

bool copy(const std::string& from, const std::string& to) {
    return testsupport::run_command({"cp", "--sparse=always", from, to}).status == 0;
}

// Three primaries, an extended partition and two logicals, 1 MiB-aligned:
// the primary table is full, and stays full while either logical leaves
// the chain (a chain left empty takes its extended entry with it).
const std::vector<std::string> full_table = {
    "start=2048,size=60000,type=6", "start=62048,size=60000,type=6",  "start=122048,size=60000,type=6",
    "start=182048,type=5",          "start=184096,size=50000,type=6", "start=237568,size=46688,type=6",
};
const std::vector<partition> full_table_volumes = {{2048, 60000, true},   {62048, 60000, true},
                                                   {122048, 60000, true}, {184096, 50000, true},
                                                   {237568, 46688, true}};

// The same, but the last logical partition, which may grow into the free
// area behind it, is a Linux partition holding zeros.
std::vector<std::string> blank_last_table() {
    std::vector<std::string> t = full_table;
    t[5] = "start=237568,size=46688,type=83";
    return t;
}
std::vector<partition> blank_last_volumes() {
    std::vector<partition> v = full_table_volumes;
    v[4].fat = false;
    return v;
}

}  // namespace

TEST(DactlRefusal, ARefusedLineChangesNeitherTheModelNorTheCommit) {
    testsupport::temp_dir dir;
    const std::string full = make_disk(dir, "base.img", full_table, full_table_volumes);
    const std::string blank = make_disk(dir, "blank.img", blank_last_table(), blank_last_volumes());
    struct row {
        std::string script;    // with the refused line
        std::string accepted;  // the same script without it
        std::string refused;   // the start of the refused line's report
        std::string failed = "";  // that of the failed operation it could not close
        bool blank = false;       // run on the disk whose last logical holds nothing
        // The refused line placed the operation afresh: the same holders,
        // under new identifiers.
        bool new_ids = false;
    } const rows[] = {
        // Refused because the open operation has no place yet, and closing
        // it would lose what it was given: the operation stays open, and a
        // later parameter that places it leaves no failure of its own.
        {"cur_disk 1 create undelete 1 flush undelete 0 flush", "cur_disk 1 create undelete 1 undelete 0 flush",
         "flush: "},
        {"cur_disk 1 create undelete 1 find_interior 2048 undelete 0 flush",
         "cur_disk 1 create undelete 1 undelete 0 flush", "find_interior 2048: "},
        {"cur_disk 1 create undelete 1 create undelete 0 flush", "cur_disk 1 create undelete 1 undelete 0 flush",
         "create: "},
        // Refused while applying to the model: the logical partition left
        // its table before the primary table turned out full.
        {"cur_disk 1 find_interior 200000 context primary 1 flush", "cur_disk 1 find_interior 200000 context flush",
         "primary 1: "},
        {"cur_disk 1 find_interior 200000 context size 50000 primary 1 flush",
         "cur_disk 1 find_interior 200000 context size 50000 flush", "primary 1: "},
        {"cur_disk 1 find_interior 400000 create size 20000 primary 1 flush",
         "cur_disk 1 find_interior 400000 create size 20000 flush", "primary 1: "},
        {"cur_disk 1 find_interior 2048 copy begin 400000 primary 1 flush",
         "cur_disk 1 find_interior 2048 copy begin 400000 flush", "primary 1: "},
        // Refused while planning.
        {"cur_disk 1 find_interior 62048 context size 50000 size 9999999 flush",
         "cur_disk 1 find_interior 62048 context size 50000 flush", "size 9999999: "},
        {"cur_disk 1 find_interior 62048 context size 50000 begin 9999999 flush",
         "cur_disk 1 find_interior 62048 context size 50000 flush", "begin 9999999: "},
        {"cur_disk 1 find_interior 62048 context size 50000 disk 2 flush",
         "cur_disk 1 find_interior 62048 context size 50000 flush", "disk 2: "},
        {"cur_disk 1 find_interior 62048 context size 50000 fs 7 flush",
         "cur_disk 1 find_interior 62048 context size 50000 flush", "fs 7: "},
        {"cur_disk 1 find_interior 62048 context size 50000 format 1 flush",
         "cur_disk 1 find_interior 62048 context size 50000 flush", "format 1: "},
        {"cur_disk 1 find_interior 62048 context size 50000 type 0x05 flush",
         "cur_disk 1 find_interior 62048 context size 50000 flush", "type 0x05: "},
        // The protective type of a GUID table would turn the disk into one
        // without that table, whatever route gives it.
        {"cur_disk 1 find_interior 62048 type 238", "cur_disk 1 find_interior 62048", "type 238: "},
        {"cur_disk 1 find_interior 200000 type 0x1ee", "cur_disk 1 find_interior 200000", "type 0x1ee: "},
        {"cur_disk 1 find_interior 62048 context size 50000 type 238 flush",
         "cur_disk 1 find_interior 62048 context size 50000 flush", "type 238: "},
        {"cur_disk 1 find_interior 400000 create size 20000 type 238 flush",
         "cur_disk 1 find_interior 400000 create size 20000 flush", "type 238: "},
        {"cur_disk 1 find_interior 2048 copy begin 400000 type 238 flush",
         "cur_disk 1 find_interior 2048 copy begin 400000 flush", "type 238: "},
        // A hidden state the MBR, without the extension record, cannot carry:
        // given, in the context, or left by a type without a hidden form.
        {"cur_disk 1 find_interior 62048 hidden 2", "cur_disk 1 find_interior 62048", "hidden 2: "},
        {"cur_disk 1 find_interior 62048 context size 50000 hidden 2 flush",
         "cur_disk 1 find_interior 62048 context size 50000 flush", "hidden 2: "},
        {"cur_disk 1 find_interior 62048 hidden 1 type 0x83", "cur_disk 1 find_interior 62048 hidden 1",
         "type 0x83: "},
        // A partition holding no file system, on the disk or as a pending
        // operation leaves it, has no kind to change: only a format gives
        // it one.
        {"cur_disk 1 find_interior 237568 context format none flush cur_disk 1 find_interior 237568 context fs "
         "fat32 flush",
         "cur_disk 1 find_interior 237568 context format none flush", "fs fat32: "},
        {"cur_disk 1 find_interior 400000 create size 20000 fs none flush cur_disk 1 find_interior 290000 context fs "
         "fat32 flush",
         "cur_disk 1 find_interior 400000 create size 20000 fs none flush", "fs fat32: "},
        {"cur_disk 1 find_interior 237568 wipe 1 cur_disk 1 find_interior 237568 context fs fat32 flush",
         "cur_disk 1 find_interior 237568 wipe 1", "fs fat32: "},
        {"cur_disk 1 find_interior 237568 context fs fat32 flush", "cur_disk 1 find_interior 237568", "fs fat32: ",
         "", true},
        // Nor a label, also once an operation that keeps the volume (here a
        // copy of the partition's own) is planned after the wipe.
        {"cur_disk 1 find_interior 62048 wipe 1 cur_disk 1 find_interior 62048 context clone 1 flush "
         "cur_disk 1 find_interior 62048 label eeebfeeb",
         "cur_disk 1 find_interior 62048 wipe 1 cur_disk 1 find_interior 62048 context clone 1 flush",
         "label eeebfeeb: "},
        // A primary partition the copy does not fit in.
        {"cur_disk 1 find_interior 2048 copy begin 400000 target 223 flush",
         "cur_disk 1 find_interior 2048 copy begin 400000 flush", "target 223: "},
        // An undelete mode that never gets its begin: the operation ends as
        // it was before it, after the script, at the commit or given up for
        // something else selected.
        {"cur_disk 1 create size 100000 undelete 1", "cur_disk 1 create size 100000", "undelete 1: ", "", false, true},
        {"cur_disk 1 create size 100000 undelete 2 id 0", "cur_disk 1 create size 100000 id 0", "undelete 2: ", "",
         false, true},
        {"cur_disk 1 find_interior 2048 copy format fat16 undelete 1", "cur_disk 1 find_interior 2048 copy format fat16",
         "undelete 1: ", "", false, true},
        // A begin where no undelete can be placed leaves the mode waiting
        // for another: it ends as one never given a begin, both lines
        // refused.
        {"cur_disk 1 create size 100000 undelete 1 begin 2048", "cur_disk 1 create size 100000", "begin 2048: ",
         "undelete 1: ", false, true},
        // A disk selected gives up an operation that never had a place, as
        // another partition selected does: one opened with no disk
        // selected, and one whose undelete mode waited for its begin.
        {"find_interior 1 create cur_disk 1 find_interior 62048 hidden 1", "cur_disk 1 find_interior 62048 hidden 1",
         "create: ", "find_interior 1: "},
        {"create disk_num 1 find_interior 62048 hidden 1", "disk_num 1 find_interior 62048 hidden 1", "create: "},
        {"cur_disk 1 create size 100000 undelete 1 begin 2048 cur_disk 1 find_interior 62048 hidden 1",
         "cur_disk 1 create size 100000 cur_disk 1 find_interior 62048 hidden 1", "begin 2048: ", "undelete 1: ",
         false, true},
        // An undelete that never gets its begin leaves what was given while
        // it waited to be judged as it is without it: a parameter the placed
        // operation refuses, a begin refused only for the undelete's sake, a
        // line that would have ended the operation, an opener refused.
        {"cur_disk 1 create undelete 1 primary 1", "cur_disk 1 create", "primary 1: ", "undelete 1: ", false, true},
        {"cur_disk 1 find_interior 62048 context size 50000 flush delete create primary 1 undelete 1 begin 62048",
         "cur_disk 1 find_interior 62048 context size 50000 flush delete create primary 1 begin 62048",
         "undelete 1: ", "", false, true},
        {"cur_disk 1 create undelete 1 find_interior 2048 type 130", "cur_disk 1 create find_interior 2048 type 130",
         "undelete 1: ", "", false, true},
        {"cur_disk 1 create undelete 1 create", "cur_disk 1 create", "create: ", "undelete 1: ", false, true},
        {"cur_disk 1 create undelete 1 find_interior 2048 context", "cur_disk 1 create find_interior 2048 context",
         "undelete 1: ", "", false, true},
        // A refused undelete given again once a later `disk` dropped the
        // begin it was refused for stays refused.
        {"cur_disk 1 find_interior 62048 context undelete 1 disk 1", "cur_disk 1 find_interior 62048 context disk 1",
         "undelete 1: "},
        // An undelete given where its begin is known already (a context's
        // own, or one given before it) awaits nothing: it is refused.
        {"cur_disk 1 find_interior 62048 context undelete 1 flush", "cur_disk 1 find_interior 62048 context flush",
         "undelete 1: "},
        {"cur_disk 1 find_interior 237568 context begin 250000 undelete 1 flush",
         "cur_disk 1 find_interior 237568 context begin 250000 flush", "undelete 1: "},
        // An opened context whose only parameter is refused plans nothing
        // and shows the partition as it is.
        {"cur_disk 1 find_interior 200000 context size 9999999 flush", "cur_disk 1 find_interior 200000 context flush",
         "size 9999999: "},
        // Nor one that opened it: the partition's context has its place,
        // and what follows is planned as in the run without the line.
        {"cur_disk 1 find_interior 62048 size 9999999 flush create size 20000 flush",
         "cur_disk 1 find_interior 62048 flush create size 20000 flush", "size 9999999: "},
    };
    // The runs without the refused line, once for each script: the plan and
    // dump, and the disk its commit leaves.
    struct accepted_run {
        run_result planned;
        std::string committed;
    };
    std::map<std::pair<bool, std::string>, accepted_run> accepted;
    const std::string untouched_full = run(full, "", false).shown, untouched_blank = run(blank, "", false).shown;
    for (const row& r : rows) {
        SCOPED_TRACE(r.script);
        const std::string& base = r.blank ? blank : full;
        const std::string& untouched = r.blank ? untouched_blank : untouched_full;
        auto [at, made] = accepted.try_emplace(std::pair{r.blank, r.accepted});
        accepted_run& without = at->second;
        if (made) {
            without.planned = run(base, r.accepted, false);
            without.committed = dir.file("without-" + std::to_string(accepted.size()) + ".img");
            ASSERT_TRUE(copy(base, without.committed));
            EXPECT_EQ(run(without.committed, r.accepted, true).status, 0);
        }
        const run_result with = run(base, r.script, false);
        // A row that fails here leaves the other rows to be judged.
        const size_t failures = r.failed.empty() ? 1 : 2;
        if (with.errors.size() != failures) {
            ADD_FAILURE() << with.errors.size() << " lines failed\n" << with.shown;
            continue;
        }
        if (!r.failed.empty()) {
            EXPECT_NE(with.errors[0].find(": " + r.failed), std::string::npos) << with.errors[0];
        }
        EXPECT_NE(with.errors.back().find(": " + r.refused), std::string::npos) << with.errors.back();
        EXPECT_EQ(with.status, 1);
        EXPECT_EQ(without.planned.status, 0);
        EXPECT_TRUE(without.planned.errors.empty()) << without.planned.errors[0];
        if (r.new_ids)
            EXPECT_EQ(without_ids(with.shown), without_ids(without.planned.shown));
        else
            EXPECT_EQ(with.shown, without.planned.shown);
        const bool planned = without.planned.shown.find("op ") != std::string::npos;
        // Nothing planned: the model shows the disk as it is.
        if (!planned) {
            EXPECT_EQ(without.planned.shown, untouched);
        }

        const std::string a = dir.file("with.img");
        ASSERT_TRUE(copy(base, a));
        const run_result committed_with = run(a, r.script, true);
        EXPECT_EQ(committed_with.errors.size(), failures);
        EXPECT_EQ(table_of(a), table_of(without.committed));
        EXPECT_TRUE(same_bytes(a, without.committed));
        EXPECT_EQ(testsupport::run_command({"sfdisk", "-V", a}).status, 0) << table_of(a);
        // Nothing planned: the disk holds what the model showed.
        if (!planned) {
            EXPECT_EQ(run(a, "", false).shown, untouched);
        }
    }
}

// A line the model keeps for the open operation (its label, refused here
// as too long for the FAT16 volume the create holds so far) does not end
// it: a FAT32 format refused in the small free area it was placed in first
// is given again once a later parameter moves it to the large one, and
// planned there, as in the run without the line.
TEST(DactlRefusal, ALineKeptForTheOpenOperationLeavesItsRefusedParametersWaiting) {
    testsupport::temp_dir dir;
    const std::string base = make_disk(
        dir, "base.img",
        {"start=10080,size=13104,type=5", "start=30240,size=8064,type=83", "start=10143,size=13041,type=82"}, {});
    const std::string label = "label " + std::string(40, 'e') + "aa";
    const std::string head = "cur_disk 1 create flush cur_disk 1 create format fat32 ";
    const std::string tail = " primary 4294967295 flush cur_disk 1 create undelete 1 primary 1 begin 1 flush";
    const run_result with = run(base, head + label + tail, false);
    const run_result without = run(base, head + tail, false);
    ASSERT_EQ(with.errors.size(), 1u) << with.shown;
    EXPECT_NE(with.errors[0].find("at line 1: " + label + ": "), std::string::npos) << with.errors[0];
    EXPECT_TRUE(without.errors.empty()) << without.errors[0];
    EXPECT_EQ(with.shown, without.shown);
    EXPECT_NE(with.shown.find("type=0x0b"), std::string::npos) << with.shown;

    const std::string a = dir.file("with.img"), b = dir.file("without.img");
    ASSERT_TRUE(copy(base, a));
    ASSERT_TRUE(copy(base, b));
    EXPECT_EQ(run(a, head + label + tail, true).errors.size(), 1u);
    EXPECT_EQ(run(b, head + tail, true).errors.size(), 0u);
    EXPECT_EQ(table_of(a), table_of(b));
    EXPECT_EQ(testsupport::run_command({"sfdisk", "-V", a}).status, 0) << table_of(a);
}

// A parameter given with no operation open opens one on the selected
// partition, which finds its own place first: what a refused copy before
// it had worked out is no part of it, and one refused there (a begin past
// the disk) plans nothing, as in the run without it. A later one opens its
// own, at the partition's place.
TEST(DactlRefusal, AParameterThatOpensAnOperationFindsItsOwnPlace) {
    testsupport::temp_dir dir;
    const std::string base = make_disk(dir, "base.img",
                                       {"start=10240,size=88064,type=6", "start=98304,size=40960,type=7"},
                                       {{10240, 88064, true}});
    const std::string head = "cur_disk 1 find_interior 10240 wipe 1 cur_disk 1 find_interior 10240 copy";
    const std::string tail = " boot 65535 cur_disk 1 find_interior 98304 context boot 2 flush";
    const run_result with = run(base, head + " begin 4294967295" + tail, false);
    const run_result without = run(base, head + tail, false);
    ASSERT_EQ(with.errors.size(), 2u) << with.shown;
    EXPECT_NE(with.errors[1].find(": begin 4294967295: "), std::string::npos) << with.errors[1];
    EXPECT_EQ(without.errors.size(), 1u) << without.shown;
    EXPECT_EQ(with.shown, without.shown);
    EXPECT_NE(with.shown.find("op 2 context id=219 disk=1 begin=10240 size=88064 "), std::string::npos) << with.shown;
}

// Every commit of a script performs what was planned since the one before:
// two commits in one run leave the disk that two runs leave.
TEST(DactlRefusal, EveryCommitOfAScriptRuns) {
    testsupport::temp_dir dir;
    const std::string base =
        make_disk(dir, "base.img", {"start=2048,size=200000,type=6", "start=202048,size=100000,type=6"},
                  {{2048, 200000, true}, {202048, 100000, true}});
    const std::string first = "cur_disk 1 find_interior 2048 context size 150000 flush";
    const std::string second = "cur_disk 1 find_interior 2048 context size 120000 flush";
    const std::string third = "cur_disk 1 find_interior 202048 hidden 1";

    const std::string one_run = dir.file("one.img"), runs = dir.file("runs.img");
    ASSERT_TRUE(copy(base, one_run));
    ASSERT_TRUE(copy(base, runs));
    const run_result together = run(one_run, first + "\ncommit\n" + second + "\ncommit\n" + third, true);
    EXPECT_EQ(together.status, 0);
    EXPECT_TRUE(together.errors.empty()) << together.errors[0];
    std::vector<std::string> tables;
    for (const std::string& part : {first, second, third}) {
        const run_result alone = run(runs, part, true);
        EXPECT_EQ(alone.status, 0) << part;
        tables.push_back(table_of(runs));
    }
    EXPECT_EQ(table_of(one_run), table_of(runs));
    EXPECT_TRUE(same_bytes(one_run, runs));
    EXPECT_NE(tables[0], tables[1]);
    EXPECT_NE(tables[1], tables[2]);

    // A line refused after the first commit still fails the run.
    ASSERT_TRUE(copy(base, one_run));
    const run_result refused = run(one_run, first + "\ncommit\n" + second + " size 9999999", true);
    EXPECT_EQ(refused.status, 1);
    ASSERT_EQ(refused.errors.size(), 1u);
    EXPECT_NE(refused.errors[0].find("at line 3: size 9999999: "), std::string::npos) << refused.errors[0];
}

// An operation that has no place yet takes the parameters that follow it,
// and a later one may place it: then only the lines still refused fail, and
// what the others gave it is planned. Once something else is selected, it
// is given up, as if it had never been opened: a later parameter is refused
// and changes nothing, and a later command is not held up by it.
TEST(DactlRefusal, AnOperationWithoutAPlaceTakesParametersUntilSomethingElseIsSelected) {
    testsupport::temp_dir dir;
    const std::string base = make_disk(dir, "base.img", full_table, full_table_volumes);
    const run_result placed = run(base, "cur_disk 1 create undelete 1 size 100000 flush undelete 0 flush", false);
    ASSERT_EQ(placed.errors.size(), 1u) << placed.errors[0];
    EXPECT_NE(placed.errors[0].find(": flush: "), std::string::npos) << placed.errors[0];
    const size_t op = placed.shown.find("op 1 create ");
    ASSERT_NE(op, std::string::npos) << placed.shown;
    const uint32_t size = uint32_t(std::stoul(placed.shown.substr(placed.shown.find(" size=", op) + 6)));
    EXPECT_GE(size, 100000u);
    EXPECT_LT(size, 101000u);

    // A creation opened with no disk selected never had a place.
    for (const std::string leave : {"id 0", "cur_disk 1 id 4000"}) {
        SCOPED_TRACE(leave);
        const std::string with = "cur_disk 0 create " + leave + " disk 1 flush";
        const run_result left = run(base, with, false);
        EXPECT_EQ(left.status, 1);
        EXPECT_EQ(left.shown.find("op "), std::string::npos) << left.shown;
        const run_result without = run(base, "cur_disk 0 create " + leave + " flush", false);
        EXPECT_EQ(left.shown, without.shown);
    }
    // A find_interior flushes the open operation first; given up, the
    // operation holds it up no longer, and what follows is planned as in
    // the run without it.
    const std::string after = " id 0 cur_disk 1 find_interior 62048 delete";
    for (const std::string opened : {"", " cur_disk 0 create"}) {
        SCOPED_TRACE(opened);
        const run_result r = run(base, "cur_disk 1" + opened + after, false);
        EXPECT_EQ(r.errors.size(), opened.empty() ? 0u : 1u);
        EXPECT_NE(r.shown.find("op 1 delete id=221 disk=1 begin=62048 "), std::string::npos) << r.shown;
        EXPECT_EQ(r.shown.find("op 2 "), std::string::npos) << r.shown;
    }
}

// An undelete given to a creation that has no place (the extended
// partition's free area taken by the creation before it, the large free
// area behind a primary) waits for its begin as one given to a placed
// operation does; one that never gets it is refused, and the lines after
// it are judged as without it. So every line reported, taken out of the
// script, leaves the same view and the same committed table: a size that
// leaves no room at a later begin is no failure of its own where the
// undelete itself is refused.
TEST(DactlRefusal, EachReportedLineOfAnUndeleteWithoutAPlaceChangesNothing) {
    testsupport::temp_dir dir;
    const std::string base = make_disk(
        dir, "base.img",
        {"start=2048,size=60000,type=6", "start=62048,size=60000,type=5", "start=122048,size=60000,type=83",
         "start=64096,size=20000,type=6"},
        {{2048, 60000, true}, {64096, 20000, true}});
    const std::vector<std::string> head = {"cur_disk 1", "create", "flush", "cur_disk 1", "create"};
    const std::vector<std::vector<std::string>> tails = {
        {"undelete 1", "size 524288", "begin 300000"},
        {"undelete 1", "size 524288"},
        {"undelete 1", "begin 300000", "size 524288"},
        {"size 524288", "undelete 1", "begin 300000"},
    };
    const auto script = [](const std::vector<std::string>& lines, size_t left_out) {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            if (i + 1 != left_out) text += lines[i] + "\n";
        return text;
    };
    const auto committed = [&](const std::string& text, const std::string& name) {
        const std::string img = dir.file(name);
        EXPECT_TRUE(copy(base, img));
        run(img, text, true);
        EXPECT_EQ(testsupport::run_command({"sfdisk", "-V", img}).status, 0) << table_of(img);
        return table_of(img);
    };
    for (const auto& tail : tails) {
        std::vector<std::string> lines = head;
        lines.insert(lines.end(), tail.begin(), tail.end());
        const std::string text = script(lines, 0);
        SCOPED_TRACE(text);
        const run_result with = run(base, text, false);
        EXPECT_FALSE(with.errors.empty()) << with.shown;
        const std::string table = committed(text, "with.img");
        for (const std::string& error : with.errors) {
            const size_t at = error.find(" at line ");
            ASSERT_NE(at, std::string::npos) << error;
            const size_t line = std::stoul(error.substr(at + 9));
            SCOPED_TRACE(error);
            const std::string fewer = script(lines, line);
            EXPECT_EQ(without_ids(run(base, fewer, false).shown), without_ids(with.shown));
            EXPECT_EQ(committed(fewer, "without.img"), table);
        }
    }
}

// A disk-wide edit synchronises the tables, which replaces the holders of
// the free areas: the free area selected before it stays selected, for the
// next line and for the replay that takes back a refused one.
TEST(DactlRefusal, AFreeAreaStaysSelectedAcrossADiskWideEdit) {
    testsupport::temp_dir dir;
    const std::string base =
        make_disk(dir, "base.img", {"start=2048,size=60000,type=6", "start=200000,size=60000,type=6"}, {});
    const std::string selected = "cur_disk 1 find_interior 100000 lba_flag 1";
    const run_result again = run(base, selected + " find_interior 100000 create size 20000 flush", false);
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.shown.find("op 2 create "), std::string::npos) << again.shown;
    for (const std::string then : {"create size 20000 flush", "hidden 255 create size 20000 flush"}) {
        SCOPED_TRACE(then);
        const run_result kept = run(base, selected + " " + then, false);
        EXPECT_EQ(kept.status, then.find("hidden") == std::string::npos ? 0 : 1);
        EXPECT_EQ(kept.shown, again.shown);
    }
}

}  // namespace dactl_refusal_test
