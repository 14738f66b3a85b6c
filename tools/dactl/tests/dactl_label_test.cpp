// Volume labels sent through dactl to volumes that mkfs made, one disk per
// kind the model knows: a label the kind cannot carry as given is refused
// when it is given and leaves the image as it was; every label taken passes
// the kind's own checker and reads back as given through the kind's own
// tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace dactl_label_test {

namespace {

using namespace std::string_literals;

constexpr uint32_t kStart = 2048;

// A kind's volume: its partition, how it is made, checked and read, each a
// bash command on the volume file "$1".
struct volume_kind {
    const char* name;
    uint32_t sectors;
    const char* type;
    const char* mkfs;
    const char* check;  // exits 0 on a clean volume
    const char* read;   // prints the label
};

const volume_kind kKinds[] = {
    {"fat12", 4096, "1", "mkfs.fat -F 12 \"$1\"", "fsck.fat -n \"$1\"", "fatlabel \"$1\""},
    {"fat16", 16384, "6", "mkfs.fat -F 16 -s 1 \"$1\"", "fsck.fat -n \"$1\"", "fatlabel \"$1\""},
    {"fat32", 69632, "c", "mkfs.fat -F 32 -s 1 \"$1\"", "fsck.fat -n \"$1\"", "fatlabel \"$1\""},
    {"ext2", 4096, "83", "mke2fs -q -F -I 128 -O ^resize_inode,^dir_index -t ext2 \"$1\"", "e2fsck -fn \"$1\"",
     "e2label \"$1\""},
    {"ntfs", 16384, "7", "mkntfs -q -Q -F \"$1\"", "ntfsfix -n \"$1\"", "ntfslabel \"$1\""},
    {"reiserfs", 81920, "83", "mkreiserfs -q -f \"$1\"",
     "reiserfsck --check -y -q \"$1\" 2>&1 | grep -q 'No corruptions found'",
     "debugreiserfs \"$1\" 2>/dev/null | sed -n 's/^LABEL: //p'"},
    {"swap", 2048, "82", "mkswap \"$1\"", "true", "blkid -s LABEL -o value \"$1\""},
};

const volume_kind& kind_named(const std::string& name) {
    for (const volume_kind& k : kKinds)
        if (name == k.name) return k;
    throw std::invalid_argument(name);
}

testsupport::command_result bash(const std::string& script, const std::string& file) {
    return testsupport::run_command({"bash", "-c", "exec 2>&1\n" + script, "label-test", file});
}

// A disk with the kind's volume in its one partition, a little free space
// after it.
void make_disk(const std::string& image, const volume_kind& k) {
    const std::string volume = image + ".volume";
    const uint64_t disk_bytes = (uint64_t(kStart) * 2 + k.sectors) * 512;
    auto made = bash("set -e\ntruncate -s " + std::to_string(disk_bytes) + " \"$1\"\n"
                     "printf 'label: dos\\nstart=" + std::to_string(kStart) + ",size=" + std::to_string(k.sectors) +
                         ",type=" + k.type + "\\n' | sfdisk -q \"$1\" >/dev/null\n"
                         "truncate -s " + std::to_string(uint64_t(k.sectors) * 512) + " \"$1.volume\"\n"
                         "set -- \"$1.volume\" \"$1\"\n" + k.mkfs + " >/dev/null\n"
                         "dd if=\"$1\" of=\"$2\" bs=512 seek=" + std::to_string(kStart) +
                         " conv=notrunc,sparse status=none\nrm -f \"$1\"\n",
                     image);
    ASSERT_EQ(made.status, 0) << k.name << ": " << made.out;
}

// The label's bytes as dactl takes them: two letters 'a'-'p' a byte, the
// high half first; "aa" is the empty label.
std::string letters(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        out += char('a' + (b >> 4));
        out += char('a' + (b & 15));
    }
    return out.empty() ? "aa" : out;
}

std::string utf16(const std::u16string& text) {
    std::string out;
    for (char16_t u : text) {
        out += char(u & 0xFF);
        out += char(u >> 8);
    }
    return out;
}

// What the kind's tool prints for the label: FAT keeps blanks for padding,
// the others end at the first zero; NTFS's tool prints UTF-8.
std::string read_back_of(const std::string& kind, const std::string& label) {
    if (kind.rfind("fat", 0) == 0) {
        std::string text = label.substr(0, label.find('\0'));
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    if (kind != "ntfs") return label.substr(0, label.find('\0'));
    std::string out;
    for (size_t at = 0; at + 1 < label.size(); at += 2) {
        uint32_t c = uint8_t(label[at]) | uint8_t(label[at + 1]) << 8;
        if (c == 0) break;
        if (c >= 0xD800 && c < 0xDC00 && at + 3 < label.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + ((uint8_t(label[at + 2]) | uint8_t(label[at + 3]) << 8) - 0xDC00);
            at += 2;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            out += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        } else {
            out += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)), char(0x80 | (c >> 6 & 0x3F)),
                    char(0x80 | (c & 0x3F))};
        }
    }
    return out;
}

struct disks {
    testsupport::temp_dir dir;
    std::map<std::string, std::string> base;  // kind -> image

    const std::string& of(const std::string& kind) {
        std::string& image = base[kind];
        if (image.empty()) {
            image = dir.file(kind + ".img");
            make_disk(image, kind_named(kind));
        }
        return image;
    }
};

struct run_result {
    int status = -1;
    std::string errors;  // dactl's "error" lines
    std::string image;
};

// Runs the script over a copy of the kind's disk, then commits.
run_result run(disks& d, const std::string& kind, const std::string& script) {
    run_result r;
    r.image = d.dir.file("work.img");
    EXPECT_EQ(testsupport::run_command({"cp", "--sparse=always", d.of(kind), r.image}).status, 0);
    auto got = testsupport::run_command(
        {testsupport::tool_path("dactl"), "--disk", r.image, "--keep-going", "--quiet", "-"},
        "cur_disk 1\nfind_interior " + std::to_string(kStart + 1) + "\n" + script + "\ncommit\n", true);
    r.status = got.status;
    std::istringstream err(got.err);
    for (std::string line; std::getline(err, line);)
        if (line.rfind("error ", 0) == 0) r.errors += line + "\n";
    return r;
}

// The volume's checker verdict and the label its tool reads, on the first
// partition cut out of the image.
void expect_volume(const std::string& image, const volume_kind& k, const std::string& label) {
    const std::string volume = image + ".volume";
    // The partition as the table holds it after the commit: a format may
    // have grown it.
    auto cut = bash("set -e\nset -- \"$1\" $(sfdisk -d \"$1\" | sed -n 's/^.*1 : start= *\\([0-9]*\\), size= *\\([0-9]*\\).*/\\1 \\2/p')\n"
                    "dd if=\"$1\" of=\"$1.volume\" bs=512 skip=$2 count=$3 status=none",
                    image);
    ASSERT_EQ(cut.status, 0) << cut.out;
    auto checked = bash(k.check, volume);
    EXPECT_EQ(checked.status, 0) << k.name << " checker:\n" << checked.out;
    auto read = bash(k.read, volume);
    std::string got = read.out;
    if (!got.empty() && got.back() == '\n') got.pop_back();
    EXPECT_EQ(got, read_back_of(k.name, label)) << k.name << " label tool:\n" << read.out;
}

bool same_file(const std::string& a, const std::string& b) {
    return testsupport::run_command({"cmp", "-s", a, b}).status == 0;
}

struct label_case {
    std::vector<const char*> kinds;
    std::string label;  // bytes in the kind's encoding
    bool taken;
};

const std::vector<const char*> kFat = {"fat12", "fat16", "fat32"};
const std::vector<const char*> kFat16 = {"fat16"};
const std::vector<const char*> kBytes16 = {"ext2", "reiserfs"};
const std::vector<const char*> kNtfs = {"ntfs"};

const label_case kLabels[] = {
    // FAT: what a short name may hold, eleven bytes.
    {kFat, "ABCDEFGHIJK", true},
    {kFat16, "!#$%&'()-@^", true},
    {kFat16, "_`{}~\x7f 09", true},
    {kFat16, "NO NAME", true},
    {kFat16, "DATA   ", true},
    {kFat16, "", true},
    {kFat, "ABCDEFGHIJKL", false},
    {kFat, std::string(12, '\xFF'), false},
    {kFat16, "data", false},
    {kFat16, " DATA", false},
    {kFat16, "A.B", false},
    {kFat16, "WHAT?", false},
    {kFat16, "X[1]", false},
    {kFat16, "\x01" "DATA", false},
    {kFat16, "\xE5" "DATA", false},
    {kFat16, "CAF\x90", false},
    {kFat16, "AB\0CD"s, false},
    // ext2 and ReiserFS: sixteen bytes of any value, ended by the first zero.
    {kBytes16, "0123456789abcdef", true},
    {kBytes16, "my/label \xC3\xA9", true},
    {kBytes16, std::string(12, '\xFF'), true},
    {kBytes16, "", true},
    {kBytes16, "0123456789abcdefg", false},
    {kBytes16, "A\0B"s, false},
    // NTFS: 32 UTF-16 units.
    {kNtfs, utf16(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"), true},
    {kNtfs, utf16(u"\u00DCn\u00EFc\u00F6d\u00E9 \u20AC"), true},
    {kNtfs, utf16(u"\U0001F600 x"), true},
    {kNtfs, std::string(12, '\xFF'), true},
    {kNtfs, "", true},
    {kNtfs, utf16(u"A") + "\x3D\xD8", false},
    {kNtfs, "\x00\xDE" "A\0"s, false},
    {kNtfs, utf16(std::u16string(31, u'A')) + "\x3D\xD8", false},
    {kNtfs, utf16(u"A") + "\0\0"s + utf16(u"B"), false},
    // Swap has no label.
    {{"swap"}, "SWAP", false},
};

TEST(DactlLabel, EachKindTakesTheLabelsItCarriesAndRefusesTheRest) {
    disks d;
    for (const label_case& c : kLabels) {
        for (const char* kind : c.kinds) {
            SCOPED_TRACE(std::string(kind) + " label " + letters(c.label));
            run_result r = run(d, kind, "label " + letters(c.label));
            if (HasFatalFailure()) return;
            EXPECT_EQ(r.status, c.taken ? 0 : 1) << r.errors;
            if (!c.taken) {
                EXPECT_NE(r.errors.find("error 13 "), std::string::npos) << r.errors;
                EXPECT_TRUE(same_file(r.image, d.of(kind)));
                continue;
            }
            EXPECT_EQ(r.errors, "");
            expect_volume(r.image, kind_named(kind), c.label);
        }
    }
}

// A label given to an operation that formats is judged by the kind it
// makes: refused when given, and a later change of kind that the label
// does not fit is refused too. The volume made carries the label taken,
// or none.
TEST(DactlLabel, AFormatTakesOnlyALabelOfItsKind) {
    struct row {
        const char* disk;
        const char* made;  // the kind of the volume the commit leaves
        std::string script;
        std::string label;  // the label the volume reads back
        const char* refused_at;  // the script line refused, or none
    } const rows[] = {
        {"fat16", "fat16", "context format fat16 label " + letters("NEW VOLUME") + " flush", "NEW VOLUME", nullptr},
        {"fat16", "fat16", "context format fat16 label " + letters("new") + " flush", "", "label"},
        {"ntfs", "ntfs", "context format ntfs label " + letters(utf16(u"Neu")) + " flush", utf16(u"Neu"), nullptr},
        {"ntfs", "ntfs", "context format ntfs label " + letters("\x3D\xD8") + " flush", "", "label"},
        {"ext2", "ext2", "context format ext2 label " + letters("0123456789abcdefg") + " flush", "", "label"},
        {"ext2", "ext2", "context format ext2 label " + letters("data") + " fs fat16 flush", "data", "fs"},
        // A format that cannot be planned, given up when another partition
        // is selected, leaves the volume as it was: a label given later is
        // the volume's own and is written to it.
        {"ntfs", "ntfs", "format fat32 cur_disk 1 find_interior 2049 label " + letters(utf16(u"Neu")),
         utf16(u"Neu"), "format"},
        {"fat16", "fat16", "format fat32 cur_disk 1 find_interior 2049 label " + letters("NEW VOLUME"),
         "NEW VOLUME", "format"},
    };
    disks d;
    for (const row& r : rows) {
        SCOPED_TRACE(r.script);
        run_result got = run(d, r.disk, r.script);
        if (HasFatalFailure()) return;
        EXPECT_EQ(got.status, r.refused_at ? 1 : 0) << got.errors;
        if (r.refused_at)
            EXPECT_NE(got.errors.find(": " + std::string(r.refused_at) + " "), std::string::npos) << got.errors;
        else
            EXPECT_EQ(got.errors, "");
        EXPECT_LE(std::count(got.errors.begin(), got.errors.end(), '\n'), 1) << got.errors;
        expect_volume(got.image, kind_named(r.made), r.label);
    }
}

}  // namespace

}  // namespace dactl_label_test
