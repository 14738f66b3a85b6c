// The boot settings a run gives back, judged by the registry file and the
// bytes of "bootstat.dat".

#include "bootexec/loader/boot_settings.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <string>

using namespace ntnative;

namespace {

// The section header that opens the registry text of each case; the value lines are appended
// straight after its newline.
const std::string session_key =
    "[\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager]\n";
const std::string memory_key =
    "[\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager\\Memory Management]\n";

// The UTF-16 bytes of the strings, each with its terminator, as hex(7).
std::string multi_sz_hex(const std::vector<std::u16string>& strings, bool final_empty) {
    std::string out = "hex(7):";
    // Appends one UTF-16 unit low byte first, so 'b' (0x0062) becomes "62 00 ".
    auto add = [&out](char16_t c) {
        char b[8];
        std::snprintf(b, sizeof b, "%02x %02x ", unsigned(c & 0xFF), unsigned(c >> 8));
        out += b;
    };
    for (const auto& s : strings) {
        for (char16_t c : s) add(c);
        add(0);
    }
    // A second zero unit after the last string's terminator closes the list. Leaving it out gives
    // data that stops right after a string.
    if (final_empty) add(0);
    // Each unit leaves a trailing space; the last one goes so that the text can be compared with a
    // line of the registry file.
    if (out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

TEST(BootSettings, OwnBootExecuteEntryRemoved) {
    struct row {
        const char* name;
        std::string stored;  // the BootExecute line
        std::string after;   // the line afterwards; empty: unchanged
        bool flushed;
    };
    // The comparison is exact, so "BootStep" stays, and of two own entries only the first is
    // removed. In the last row the data is 20 bytes: "a" with its terminator (4), then the eight
    // letters of "bootstep" (16) with none. The entry must still be recognised where the data
    // ends, which leaves the first 4 bytes.
    const row rows[] = {
        {"own entry after autocheck", "BootExecute = multi_sz:\"autocheck autochk *\",\"bootstep\"",
         "BootExecute = multi_sz:\"autocheck autochk *\"", true},
        {"case differs", "BootExecute = multi_sz:\"autocheck autochk *\",\"BootStep\"", "", false},
        {"no own entry", "BootExecute = multi_sz:\"autocheck autochk *\"", "", false},
        {"twice: the first goes", "BootExecute = multi_sz:\"bootstep\",\"a\",\"bootstep\"",
         "BootExecute = multi_sz:\"a\",\"bootstep\"", true},
        // Without its final empty string the list ends with its data; the
        // walk stays inside it.
        {"no final empty string",
         "BootExecute = " + multi_sz_hex({u"autocheck autochk *", u"bootstep"}, false),
         "BootExecute = " + multi_sz_hex({u"autocheck autochk *"}, false), true},
        {"last string without terminator",
         "BootExecute = hex(7):61 00 00 00 62 00 6f 00 6f 00 74 00 73 00 74 00 65 00 70 00",
         "BootExecute = hex(7):61 00 00 00", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        registry_root reg(session_key + r.stored + "\n");
        // Counts taken before the call, so that the differences below cover only what
        // restore_boot_settings does.
        unsigned long flushes = calls("ZwFlushKey");
        unsigned long sets = calls("ZwSetValueKey");
        restore_boot_settings();
        std::string text = reg.root.read("registry.txt");
        std::string expected = r.after.empty() ? r.stored : r.after;
        // The newline makes the match reach the end of the line. Without it the shortened list
        // could be found inside a longer one.
        EXPECT_NE(text.find(expected + "\n"), std::string::npos) << text;
        // A changed list is written once and flushed once; an unchanged one causes neither call.
        EXPECT_EQ(calls("ZwSetValueKey") - sets, r.flushed ? 1u : 0u);
        EXPECT_EQ(calls("ZwFlushKey") - flushes, r.flushed ? 1u : 0u);
    }
}

TEST(BootSettings, SavedPagingValuePutBack) {
    struct row {
        const char* name;
        std::string stored;
        std::string after;
    };
    // The saved dword 1 replaces the current 0 and its own value disappears. A saved copy that is
    // a string is neither applied nor deleted.
    const row rows[] = {
        {"saved copy restored and deleted",
         "DisablePagingExecutive = dword:0x00000000\nQuenmarDisablePagingExecutive = dword:0x00000001\n",
         "DisablePagingExecutive = dword:0x00000001\n"},
        {"no saved copy", "DisablePagingExecutive = dword:0x00000000\n",
         "DisablePagingExecutive = dword:0x00000000\n"},
        {"saved copy of another type",
         "DisablePagingExecutive = dword:0x00000000\nQuenmarDisablePagingExecutive = sz:\"1\"\n",
         "DisablePagingExecutive = dword:0x00000000\nQuenmarDisablePagingExecutive = sz:\"1\"\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        registry_root reg(memory_key + r.stored);
        restore_boot_settings();
        // The whole file is compared, so a saved value left behind fails the first row.
        EXPECT_EQ(reg.root.read("registry.txt"), memory_key + r.after);
    }
}

TEST(BootSettings, BootStatusMarkedInTheDirectoryAbove) {
    struct row {
        const char* name;
        const char16_t* image;
        bool file_there;
        bool patched;
    };
    // Dropping the file name and then its directory turns C:\WINDOWS\system32\bootstep.exe into
    // C:\WINDOWS, where the file is expected. C:\bootstep.exe has nothing left to drop after the
    // first step, so no file may change.
    const row rows[] = {
        {"two separators", u"C:\\WINDOWS\\system32\\bootstep.exe", true, true},
        {"forward separators count too", u"C:/WINDOWS/system32/bootstep.exe", true, true},
        {"no file: none made", u"C:\\WINDOWS\\system32\\bootstep.exe", false, false},
        {"one separator: no directory above", u"C:\\bootstep.exe", true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        test_root root;
        std::string zeros(64, '\0');
        if (r.file_there) root.write("dos/C/WINDOWS/bootstat.dat", zeros);
        // A second file in the drive's root, which must stay zero in every row; it shows a walk
        // that climbs one directory too far.
        root.write("dos/C/bootstat.dat", zeros);
        patch_boot_status(r.image);
        std::string expected = zeros;
        // Only bytes 10 and 11 become 1; comparing all 64 bytes also catches a write anywhere
        // else.
        expected[10] = expected[11] = 1;
        if (r.file_there)
            EXPECT_EQ(root.read("dos/C/WINDOWS/bootstat.dat"), r.patched ? expected : zeros);
        else
            EXPECT_FALSE(root.exists("dos/C/WINDOWS/bootstat.dat"));
        EXPECT_EQ(root.read("dos/C/bootstat.dat"), zeros);
    }
}
