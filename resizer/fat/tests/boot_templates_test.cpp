/*
 * Checks the boot sector templates and the way the FAT processors lay them into a new system area.
 * The first test runs every template through one table of expected bytes and texts. The second
 * sets up processors by hand, without opening or planning a volume, calls PrepareDestination() and
 * compares sectors of system_area with the templates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "resizer/fat/boot_os.h"
#include "resizer/fat/boot_templates.h"
#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"

namespace {

using namespace resizer;
using fat::BootTemplate;

// Searches the whole template, so a text may move within the sector without failing the test.
bool Holds(const BootTemplate& t, const std::string& text) {
    return std::search(t.begin(), t.end(), text.begin(), text.end()) != t.end();
}

TEST(BootTemplates, FirstSectors) {
    const std::vector<std::string> loader_texts = {"TAVINOX SYS", "Non-system disk, press any key..."};
    // File names are in the 11-byte form of directory entries, 8 characters and 3 for the
    // extension, so the padding spaces count.
    const std::vector<std::string> win9x = {"Invalid system disk", "Disk I/O error",
                                            "Replace the disk, and then press any key", "IO      SYS",
                                            "MSDOS   SYS"};
    const std::vector<std::string> nt = {"NTLDR      ", "NTLDR is missing", "Disk error",
                                         "Press any key to restart"};
    const std::vector<std::string> pts = {"PTSDOS  SYS", "Non-system disk, press any key..."};
    std::vector<std::string> win9x32 = win9x;
    win9x32.push_back("WINBOOT SYS");
    const struct {
        const char* name;
        // The rows refer to the templates themselves, so OsTemplate() must return one for each
        // type from 1 to 3 before the loop starts.
        const BootTemplate& t;
        uint8_t jump0, jump1;
        const char* oem;
        std::vector<std::string> texts;
        // The parameter block ends at 62 on FAT16 and at 90 on FAT32; the common loader serves
        // both and must leave the longer one free.
        size_t overwritten_end;  // the writer fills 11 up to here
        uint32_t os_type;
    } rows[] = {
        {"common loader", fat::LoaderTemplate(), 0xE9, 0, "TAVINOX0", loader_texts, 90, 0},
        {"FAT16 loader", fat::Fat16LoaderTemplate(), 0xEB, 0x42, "TAVINOX0", loader_texts, 62, 0},
        {"FAT32 loader", fat::Fat32LoaderTemplate(), 0xEB, 0x5E, "TAVINOX0", loader_texts, 90, 0},
        {"FAT16 Windows 9x", *fat::OsTemplate(1, false), 0xEB, 0x3C, "MSWIN4.1", win9x, 62, 1},
        {"FAT16 Windows NT", *fat::OsTemplate(2, false), 0xEB, 0x3C, "MSWIN4.1", nt, 62, 2},
        {"FAT16 PTS-DOS", *fat::OsTemplate(3, false), 0xEB, 0x42, "PTSDOS70", pts, 62, 3},
        {"FAT32 Windows 9x", *fat::OsTemplate(1, true), 0xEB, 0x58, "MSWIN4.1", win9x32, 90, 1},
        {"FAT32 Windows NT", *fat::OsTemplate(2, true), 0xEB, 0x58, "MSWIN4.1", nt, 90, 2},
        {"FAT32 PTS-DOS", *fat::OsTemplate(3, true), 0xEB, 0x5E, "PTSDOS70", pts, 90, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const BootTemplate& t = row.t;
        EXPECT_EQ(le16(t.data() + 510), 0xAA55);
        EXPECT_EQ(t[0], row.jump0);
        // Where the jump lands, the code starts (cli), past the parameter block.
        size_t target = t[0] == 0xE9 ? 3 + le16(t.data() + 1) : 2 + t[1];
        // A short jump counts from the end of its two bytes, so 0x3C lands at 62 and 0x58 at 90.
        // Only this form has a spare third byte to hold a nop; in the 0xE9 form that byte belongs
        // to the 16-bit distance.
        if (t[0] == 0xEB) {
            EXPECT_EQ(t[1], row.jump1);
            EXPECT_EQ(t[2], 0x90);
        }
        EXPECT_GE(target, row.overwritten_end);
        EXPECT_EQ(t[target], 0xFA);
        EXPECT_EQ(std::string(t.begin() + 3, t.begin() + 11), row.oem);
        // The bytes the writer fills must be zero in the template.
        EXPECT_TRUE(
            std::all_of(t.begin() + 11, t.begin() + row.overwritten_end, [](uint8_t b) { return b == 0; }));
        for (const std::string& text : row.texts) EXPECT_TRUE(Holds(t, text)) << text;
        // The family is found again where each variant's reader looks.
        EXPECT_EQ(fat::DetectBootOs(t.data() + row.overwritten_end, 510 - row.overwritten_end), row.os_type);
    }
    EXPECT_EQ(fat::OsTemplate(0, false), nullptr);
    EXPECT_EQ(fat::OsTemplate(0, true), nullptr);
}

TEST(BootTemplates, Fat32ContinuationSectorsForEveryFamily) {
    const BootTemplate& cont = fat::Fat32ContinuationTemplate();
    const BootTemplate& nt = fat::Fat32NtContinuationTemplate();
    for (const BootTemplate* t : {&cont, &nt}) {
        EXPECT_EQ(le16(t->data() + 510), 0xAA55);
        EXPECT_EQ((*t)[0], 0xFA);
    }
    // If the two were equal, the comparisons of sectors 8 and 12 below could not tell them apart.
    EXPECT_NE(cont, nt);
    for (uint32_t os_type = 0; os_type <= 3; ++os_type) {
        SCOPED_TRACE(os_type);
        FAT32Processor p;
        // Enough to reach all the continuation sectors, the last of which is 12.
        p.reserved_sectors = 32;
        p.blocks = 100;
        // A nonzero kind makes this the destination of a copy, so PrepareDestination() does not
        // set up a new root cluster, whose number Plan() would have chosen.
        p.peer_kind = kKindFAT32;
        p.os_type = os_type;
        p.PrepareDestination();
        auto sector = [&](size_t n) { return p.system_area.begin() + n * 512; };
        // Type 0 has no template of its own, so the common loader must remain in place.
        const BootTemplate* first = os_type ? fat::OsTemplate(os_type, true) : &fat::LoaderTemplate();
        EXPECT_TRUE(std::equal(first->begin(), first->end(), sector(0)));
        EXPECT_TRUE(std::equal(cont.begin(), cont.end(), sector(2)));
        EXPECT_TRUE(std::equal(cont.begin(), cont.end(), sector(8)));
        EXPECT_TRUE(std::equal(nt.begin(), nt.end(), sector(12)));

        FAT16Processor q;
        q.reserved_sectors = 1;
        // Set by hand in place of SetRootSize(), since PrepareDestination() sizes root_area from
        // it.
        q.root_sectors = 32;
        q.blocks = 100;
        q.os_type = os_type;
        q.PrepareDestination();
        const BootTemplate* first16 = os_type ? fat::OsTemplate(os_type, false) : &fat::LoaderTemplate();
        EXPECT_TRUE(std::equal(first16->begin(), first16->end(), q.system_area.begin()));
    }
    // A reserved area too short for them gets only what it reaches.
    FAT32Processor p;
    // Sectors 0 to 8 exist, so the continuation backup just fits and sector 12 lies outside.
    p.reserved_sectors = 9;
    p.blocks = 100;
    p.peer_kind = kKindFAT32;
    p.PrepareDestination();
    // Stops the test on a wrong size, because the next comparison reads the last sector.
    ASSERT_EQ(p.system_area.size(), 9u * 512);
    EXPECT_TRUE(std::equal(cont.begin(), cont.end(), p.system_area.begin() + 8 * 512));
}

}  // namespace
