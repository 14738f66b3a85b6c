// An extended partition beside primary ones, as sfdisk lays them out at 63
// and at 2048 sectors: each row runs a dactl script ending in commit over an
// image whose every partition holds a FAT16 volume with a file of its own.
// Afterwards sfdisk -V (and parted, where installed) read the table, no
// primary partition lies inside the extended one, and every volume on the
// disk passes fsck.fat -n and still holds its file, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/partition_types.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/long_tests.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

using tables_test::dumped_partition;

bool tools_present() {
    return testsupport::run_command({"bash", "-c",
                                     "for t in sfdisk mkfs.fat mcopy fsck.fat; do "
                                     "command -v $t >/dev/null || exit 1; done"})
               .status == 0;
}

bool parted_present() { return testsupport::run_command({"bash", "-c", "command -v parted"}).status == 0; }

// A FAT16 volume on every partition that is not extended, holding VOL<n>.BIN
// (n: the sfdisk number) of random bytes filling most of it; the files are
// kept in $D/ref as well.
const char* const make_volumes = R"sh(
set -e
IMG=$1; D=$2
export MTOOLS_SKIP_CHECK=1
mkdir -p "$D/ref"
sfdisk -d "$IMG" | sed -n 's/^.*img\([0-9]*\) : start= *\([0-9]*\), size= *\([0-9]*\), type=\([0-9a-f]*\).*/\1 \2 \3 \4/p' |
while read -r n start size type; do
  case $type in 5|f|85) continue ;; esac
  mkfs.fat -F 16 --offset "$start" "$IMG" $((size / 2)) >/dev/null 2>&1
  head -c $((size * 512 * 7 / 10)) /dev/urandom > "$D/ref/VOL$n.BIN"
  mcopy -i "$IMG@@$((start * 512))" "$D/ref/VOL$n.BIN" ::
done
)sh";

// The volume between START and START+SIZE-1 passes fsck.fat -n and holds
// one file equal to its reference: prints the file's name ("new" for a
// volume without a file, one the script made), or what went wrong.
const char* const judge_volume = R"sh(
IMG=$1; START=$2; SIZE=$3; D=$4
export MTOOLS_SKIP_CHECK=1
dd if="$IMG" of="$D/part.img" bs=1M iflag=skip_bytes,count_bytes skip=$((START * 512)) \
  count=$((SIZE * 512)) status=none
out=$(fsck.fat -n "$D/part.img" 2>&1) || { echo "fsck.fat: $out"; exit 0; }
name=$(mdir -b -i "$D/part.img" :: 2>/dev/null | sed 's|^::/||')
[ -n "$name" ] || { echo new; exit 0; }
rm -rf "$D/out" && mkdir "$D/out" && mcopy -i "$D/part.img" "::$name" "$D/out/" 2>/dev/null
cmp -s "$D/out/$name" "$D/ref/$name" && echo "$name" || echo "$name differs"
rm -f "$D/part.img"
)sh";

std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool is_extended(const dumped_partition& p) { return is_extended_type(uint8_t(p.type)); }

// What an outside reader finds wrong with the layout: a primary partition
// that overlaps the extended one, a logical one outside it.
std::string layout_faults(const std::vector<dumped_partition>& parts) {
    std::string faults;
    for (const dumped_partition& e : parts) {
        if (e.number > 4 || !is_extended(e)) continue;
        const uint64_t first = e.start, last = uint64_t(e.start) + e.size - 1;
        for (const dumped_partition& p : parts) {
            if (&p == &e || p.size == 0) continue;
            const uint64_t p_last = uint64_t(p.start) + p.size - 1;
            const bool overlaps = p.start <= last && p_last >= first;
            const bool inside = p.start > first && p_last <= last;
            if (p.number <= 4 && overlaps)
                faults += "primary " + std::to_string(p.number) + " overlaps the extended partition\n";
            if (p.number > 4 && !inside)
                faults += "logical " + std::to_string(p.number) + " lies outside the extended partition\n";
        }
    }
    return faults;
}

// The three FAT16 primaries and the extended partition of the issue's 1 MiB
// layout: free room before the first, between the second and third, before
// the extended partition and after its one logical.
const char* const aligned_three_and_chain =
    "label: dos\nstart=6144,size=67584,type=6\nstart=73728,size=59392,type=6\n"
    "start=235520,size=49152,type=6\nstart=387072,type=5\nstart=389120,size=47160,type=6\n";

// Three primaries at 63-sector alignment and a chain of three logicals.
const char* const track_three_and_chain =
    "label: dos\nstart=63,size=29232,type=6\nstart=32445,size=32760,type=6\n"
    "start=68355,size=50778,type=6\nstart=122283,type=5\nstart=122346,size=21292,type=6\n"
    "start=143701,size=23591,type=6\nstart=167355,size=31202,type=6\n";

// One primary, then an extended partition whose two logicals have free room
// between them; the last one's extended boot record is at 150062.
const char* const chain_with_gap =
    "label: dos\nstart=63,size=99937,type=6\nstart=100000,type=5\nstart=100063,size=20000,type=6\n"
    "start=150063,size=30000,type=6\n";

// Two primaries and a chain of three logicals at 1 MiB; one MBR entry is
// free.
const char* const two_and_chain_of_three =
    "label: dos\nstart=2048,size=40960,type=6\nstart=43008,size=40960,type=6\nstart=86016,type=5\n"
    "start=88064,size=40960,type=6\nstart=131072,size=40960,type=6\nstart=174080,size=40960,type=6\n";

// A primary, an extended partition with one logical at 1 MiB, then two more
// primaries: every entry of the MBR used.
const char* const chain_between_primaries =
    "label: dos\nstart=2048,size=65536,type=6\nstart=67584,size=67584,type=5\n"
    "start=69632,size=65536,type=6\nstart=135168,size=65536,type=6\nstart=200704,size=65536,type=6\n";

TEST(ExtendedLayoutCommit, NoPrimaryEverLiesInsideTheExtendedPartition) {
    if (!tools_present()) GTEST_SKIP() << "needs sfdisk, dosfstools and mtools";
    const std::string no_room = "the partition table has no room for a partition of that kind";
    struct row {
        const char* name;
        const char* layout;
        const char* script;  // one command per line; the last line commits
        std::string errors;  // dactl's error lines before the commit's own
        // sfdisk's starts afterwards; left unchecked where a parameter is
        // refused, as the commit then performs what was planned before it.
        std::vector<uint32_t> starts;
    } const rows[] = {
        // A logical partition before the primaries would need the extended
        // partition to cover all three; the MBR has no entry for a primary.
        {"logical before three primaries at 1 MiB",
         aligned_three_and_chain,
         "cur_disk 1\ncreate disk 1 begin 1 size 0\ncommit\n",
         "error 12 at line 2: begin 1: " + no_room + "\n",
         {}},
        // Between the second and the third primary, likewise.
        {"logical between two primaries",
         aligned_three_and_chain,
         "cur_disk 1\ncreate disk 1 begin 140000\ncommit\n",
         "error 12 at line 2: begin 140000: " + no_room + "\n",
         {}},
        // Right before the extended partition nothing lies between: the
        // chain grows to the new logical partition.
        {"logical right before the extended partition",
         aligned_three_and_chain,
         "cur_disk 1\ncreate disk 1 begin 300000 size 20000 flush\ncommit\n",
         "",
         {6144, 73728, 235520, 299376, 299439, 389120}},
        // Turning the middle logical partition into a primary one in place
        // would put it inside the extended partition, and so would a
        // primary created in the room between two logical partitions.
        {"middle logical turned primary",
         two_and_chain_of_three,
         "cur_disk 1\nfind_interior 140000 context primary 1 flush\ncommit\n",
         "error 12 at line 2: primary 1: " + no_room + "\n",
         {}},
        {"primary between two logicals",
         chain_with_gap,
         "cur_disk 1\ncreate disk 1 primary 1 begin 130000\ncommit\n",
         "error 12 at line 2: begin 130000: " + no_room + "\n",
         {}},
        // The last logical partition turned primary leaves the chain: the
        // extended partition ends before it.
        {"last logical turned primary",
         two_and_chain_of_three,
         "cur_disk 1\nfind_interior 180000 context primary 1 flush\ncommit\n",
         "",
         {2048, 43008, 86016, 172053, 88064, 131072}},
        // A logical partition after the primaries that follow the chain.
        {"logical after the primaries that follow the chain",
         chain_between_primaries,
         "cur_disk 1\ncreate disk 1 begin 300000\ncommit\n",
         "error 12 at line 2: begin 300000: " + no_room + "\n",
         {}},
        // The issue's script: the first line makes the third primary a
        // logical partition, the third would make a logical one a primary
        // inside the chain.
        {"primary and logical swapped in a chain",
         track_three_and_chain,
         "cur_disk 1 find_interior 110879 context primary 0 flush\n"
         "cur_disk 1 find_interior 144452 copy primary 0 begin 2048 flush\n"
         "cur_disk 1 find_interior 157234 context primary 1 flush\n"
         "cur_disk 1 find_interior 196633 context begin 2048 flush\n"
         "commit\n",
         "error 2 at line 2: begin 2048: there is no room for the partition there\n"
         "error 12 at line 3: primary 1: " +
             no_room +
             "\n"
             "error 2 at line 4: begin 2048: there is no room for the partition there\n",
         {}},
        // A logical partition moved down over the sector of its own old
        // extended boot record: the record is not written into the volume
        // that now lies there.
        {"logical moved down over its old extended boot record",
         chain_with_gap,
         "cur_disk 1\nfind_interior 160000 context begin 130000 flush\ncommit\n",
         "",
         {63, 100000, 100063, 129087}},
    };
    // `make test` keeps the rows of a refusal at 1 MiB and at 63 sectors and
    // the two that move a volume; the others run under `make test-long`.
    const std::set<std::string> short_rows = {
        "logical before three primaries at 1 MiB", "primary and logical swapped in a chain",
        "last logical turned primary", "logical moved down over its old extended boot record"};
    for (const row& r : rows) {
        if (!testsupport::long_tests_enabled() && !short_rows.count(r.name)) continue;
        SCOPED_TRACE(r.name);
        testsupport::temp_dir dir;
        const std::string img = dir.file("disk.img");
        testsupport::image_disk::create(img, tables_test::image_sectors);
        ASSERT_TRUE(tables_test::sfdisk_apply(img, r.layout));
        auto made = testsupport::run_command({"bash", "-c", make_volumes, "make", img, dir.path()});
        ASSERT_EQ(made.status, 0) << made.out;
        const tables_test::dump before = tables_test::sfdisk_dump(img);

        const std::string err = dir.file("err.txt");
        auto run =
            testsupport::run_command({"bash", "-c", "\"$1\" --keep-going --quiet --disk \"$2\" - 2>\"$3\"",
                                      "dactl", testsupport::tool_path("dactl"), img, err},
                                     r.script);
        EXPECT_EQ(run.status, r.errors.empty() ? 0 : 1);
        // The commit's own line is left out: what it reports after a refusal
        // is not this layout's concern.
        const std::string commit_line =
            " at line " + std::to_string(std::count(r.script, r.script + std::strlen(r.script), '\n')) + ":";
        std::istringstream lines(text_of(err));
        std::string errors;
        for (std::string line; std::getline(lines, line);)
            if (line.find(commit_line) == std::string::npos) errors += line + "\n";
        EXPECT_EQ(errors, r.errors);

        const tables_test::dump after = tables_test::sfdisk_dump(img);
        if (!r.starts.empty()) {
            std::vector<uint32_t> starts;
            for (const dumped_partition& p : after.parts) starts.push_back(p.start);
            EXPECT_EQ(starts, r.starts);
        }
        EXPECT_TRUE(tables_test::sfdisk_clean(img));
        EXPECT_EQ(layout_faults(after.parts), "");
        if (parted_present()) {
            auto parted = testsupport::run_command({"parted", "-s", img, "unit", "s", "print"});
            EXPECT_EQ(parted.status, 0) << parted.out;
        }
        std::set<std::string> found;
        for (const dumped_partition& p : after.parts) {
            if (is_extended(p)) continue;
            auto verdict =
                testsupport::run_command({"bash", "-c", judge_volume, "judge", img, std::to_string(p.start),
                                          std::to_string(p.size), dir.path()});
            const std::string name = verdict.out.substr(0, verdict.out.find('\n'));
            EXPECT_TRUE(name == "new" || (name.rfind("VOL", 0) == 0 && name.find(' ') == std::string::npos))
                << "partition at " << p.start << ": " << verdict.out;
            found.insert(name);
        }
        // No volume is lost.
        for (const dumped_partition& p : before.parts) {
            if (is_extended(p)) continue;
            EXPECT_EQ(found.count("VOL" + std::to_string(p.number) + ".BIN"), 1u) << p.number;
        }
    }
}

}  // namespace
