// The stand-in's native calls, one row per behaviour, each on a fresh root.

#include "platform/ntnative/names.h"
#include "platform/ntnative/testsupport/test_root.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

using namespace ntnative;

namespace {

// The handles are synchronous, so a read has finished when the call returns and goes on from the
// handle's own file position. The rows rely on both.
constexpr ULONG file_options = FILE_SYNCHRONOUS_IO_NONALERT | FILE_NON_DIRECTORY_FILE;

// Opens or creates through ZwCreateFile and returns its status unchanged, so a row can expect a
// failure as well as success. The handle is cleared first, since the rows pass in uninitialised
// variables.
NTSTATUS open_file(const std::u16string& name, ACCESS_MASK access, ULONG share, ULONG disposition,
                   HANDLE& h) {
    counted_name n(name);
    IO_STATUS_BLOCK io{};
    h = nullptr;
    return ZwCreateFile(&h, access, &n.attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share, disposition,
                        file_options, nullptr, 0);
}

// Reads at the handle's current position, as no offset is passed. Information is preset to a
// marker, so a call that leaves it untouched is told apart from one that stores 0, as the read at
// the end of the file must.
NTSTATUS read_file(HANDLE h, void* buffer, ULONG length, IO_STATUS_BLOCK& io) {
    io = {};
    io.Information = 0xDEAD;
    return ZwReadFile(h, nullptr, nullptr, nullptr, &io, buffer, length, nullptr, nullptr);
}

// Matches a whole line. The newline put before the text lets the first line match like the others,
// and a last line without a newline is not found. Looking for "SHUTDOWN 1" therefore does not
// match "SHUTDOWN 1 refused".
bool contains_line(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Runs the probe program on the root; its exit code.
int run_probe(const test_root& root, const std::string& command_line) {
    // The boot screen goes to a file inside the root, so a row can read the probe's output with
    // root.read("screen.txt") after the program has ended.
    return run_program(
        testsupport::beside_program(NTNATIVE_PROBE),
        {"--root", root.path(""), "--cmdline", command_line, "--screen", root.path("screen.txt")});
}

// One test case. The name becomes part of the test's name, and run returns void because the ASSERT
// macros leave the function they stand in with a plain return; a failed one so ends the row.
struct row {
    const char* name;
    std::function<void()> run;
};

const std::vector<row> rows = {
    {"read_at_end_of_file",
     [] {
         test_root root;
         root.write("dos/C/a.txt", "abc");
         HANDLE h;
         ASSERT_EQ(open_file(u"\\??\\C:\\a.txt", FILE_READ_DATA | SYNCHRONIZE, FILE_SHARE_READ, FILE_OPEN, h),
                   0);
         char buffer[8];
         IO_STATUS_BLOCK io;
         // The buffer holds 8 bytes and the file 3, so the first read succeeds short with 3. The
         // position is then at the end, and the second read has nothing to give: that is a failure
         // status, not a success with 0 bytes.
         EXPECT_EQ(read_file(h, buffer, sizeof buffer, io), 0);
         EXPECT_EQ(io.Information, 3u);
         EXPECT_EQ(read_file(h, buffer, sizeof buffer, io), STATUS_END_OF_FILE);
         EXPECT_EQ(io.Information, 0u);
         ZwClose(h);
     }},
    {"value_query_lengths",
     [] {
         test_root root;
         counted_name key(u"\\Registry\\Machine\\Software");
         HANDLE k;
         ASSERT_EQ(ZwCreateKey(&k, KEY_ALL_ACCESS, &key.attributes, 0, nullptr, 0, nullptr), 0);
         counted_name value(u"Blob");
         const unsigned char data[5] = {1, 2, 3, 4, 5};
         ASSERT_EQ(ZwSetValueKey(k, &value.counted, 0, REG_BINARY, data, sizeof data), 0);
         // The data starts at the offset of Data, not at the size of the structure, which also
         // counts the array's first element and padding. With three ULONG fields in front this is
         // 12 + 5 = 17 bytes.
         const ULONG needed = offsetof(KEY_VALUE_PARTIAL_INFORMATION, Data) + sizeof data;
         std::vector<unsigned char> buffer(needed);
         ULONG result = 0;
         // With no room even for the fixed fields the answer is "too small", yet the full length
         // is still reported, so a caller can ask with 0 first and allocate afterwards.
         EXPECT_EQ(ZwQueryValueKey(k, &value.counted, KeyValuePartialInformation, buffer.data(), 0, &result),
                   STATUS_BUFFER_TOO_SMALL);
         EXPECT_EQ(result, needed);
         result = 0;
         // One byte short, 16 of 17, leaves room for the fixed fields but not for the whole data.
         // That gives the overflow status instead, again with the full length; result was reset so
         // that the value of the first call cannot pass for this one.
         EXPECT_EQ(ZwQueryValueKey(k, &value.counted, KeyValuePartialInformation, buffer.data(), needed - 1,
                                   &result),
                   STATUS_BUFFER_OVERFLOW);
         EXPECT_EQ(result, needed);
         EXPECT_EQ(
             ZwQueryValueKey(k, &value.counted, KeyValuePartialInformation, buffer.data(), needed, &result),
             0);
         EXPECT_EQ(std::memcmp(buffer.data() + offsetof(KEY_VALUE_PARTIAL_INFORMATION, Data), data, 5), 0);
         ZwClose(k);
     }},
    {"names_matched_without_case",
     [] {
         test_root root;
         root.write("dos/C/WINDOWS/system32/bootstep.let", "record");
         HANDLE h;
         ASSERT_EQ(open_file(u"\\??\\C:\\windows\\SYSTEM32\\BootStep.LET", FILE_READ_DATA | SYNCHRONIZE,
                             FILE_SHARE_READ, FILE_OPEN, h),
                   0);
         char buffer[16] = {};
         IO_STATUS_BLOCK io;
         EXPECT_EQ(read_file(h, buffer, sizeof buffer, io), 0);
         EXPECT_EQ(std::string(buffer, io.Information), "record");
         ZwClose(h);
         // A new file keeps the spelling of the directories that exist.
         ASSERT_EQ(open_file(u"\\??\\c:\\Windows\\System32\\New.TXT", 0x100007, 0, FILE_SUPERSEDE, h), 0);
         ZwClose(h);
         EXPECT_TRUE(root.exists("dos/C/WINDOWS/system32/New.TXT"));
     }},
    {"names_that_leave_the_drive_refused",
     [] {
         test_root root;
         std::filesystem::create_directories(root.path("dos/C/dir"));
         // The names are refused for their form, not for where they lead: a forward slash, an
         // empty part, "." and ".." are invalid even where the result would stay on the drive, as
         // in C:\dir\.. or C:\dir\\x.txt.
         for (const char16_t* name : {u"\\??\\C:\\dir/x.txt", u"\\??\\C:/x.txt", u"\\??\\C:\\.\\x.txt",
                                      u"\\??\\C:\\..\\x.txt", u"\\??\\C:\\dir\\..\\..\\..\\x.txt",
                                      u"\\??\\C:\\dir\\\\x.txt", u"\\??\\C:\\dir\\.", u"\\??\\C:\\dir\\.."}) {
             HANDLE h;
             EXPECT_EQ(open_file(name, 0x100007, 0, FILE_SUPERSEDE, h), STATUS_OBJECT_NAME_INVALID)
                 << to_utf8(name);
         }
         // These are the places the names would reach if ".." were followed. From dos/C, one step
         // up gives dos/x.txt; from dos/C/dir, three steps up give x.txt in the root itself. The
         // last check looks one level further out.
         EXPECT_FALSE(root.exists("dos/x.txt"));
         EXPECT_FALSE(root.exists("x.txt"));
         EXPECT_FALSE(root.exists("../x.txt"));
     }},
    {"host_symbolic_links_not_followed",
     [] {
         test_root root;
         root.write("outside/secret.txt", "secret");
         // The host resolves a relative target from the link's own directory, so ../../outside
         // seen from dos/C is the root's outside directory. The links do work on the host, which
         // means a refusal below is not caused by a dangling link.
         std::filesystem::create_directory_symlink("../../outside", root.path("dos/C/link"));
         std::filesystem::create_symlink("../../outside/secret.txt", root.path("dos/C/file.txt"));
         HANDLE h;
         EXPECT_EQ(open_file(u"\\??\\C:\\link\\secret.txt", FILE_READ_DATA, FILE_SHARE_READ, FILE_OPEN, h),
                   STATUS_ACCESS_DENIED);
         EXPECT_EQ(open_file(u"\\??\\C:\\file.txt", FILE_READ_DATA, FILE_SHARE_READ, FILE_OPEN, h),
                   STATUS_ACCESS_DENIED);
         // Superseding and deleting are tried as well as reading, because they could damage the
         // target or remove the link. The two checks at the end show that both are still there.
         EXPECT_EQ(open_file(u"\\??\\C:\\file.txt", 0x100007, 0, FILE_SUPERSEDE, h), STATUS_ACCESS_DENIED);
         counted_name n(u"\\??\\C:\\file.txt");
         EXPECT_EQ(ZwDeleteFile(&n.attributes), STATUS_ACCESS_DENIED);
         EXPECT_EQ(root.read("outside/secret.txt"), "secret");
         EXPECT_TRUE(std::filesystem::is_symlink(root.path("dos/C/file.txt")));
     }},
    {"missing_file_and_directory",
     [] {
         test_root root;
         HANDLE h;
         // The status tells which part is missing: the last name gives "name not found", while a
         // missing directory in between or an unknown drive gives "path not found".
         EXPECT_EQ(open_file(u"\\??\\C:\\missing.txt", FILE_READ_DATA, FILE_SHARE_READ, FILE_OPEN, h),
                   STATUS_OBJECT_NAME_NOT_FOUND);
         EXPECT_EQ(open_file(u"\\??\\C:\\nodir\\x.txt", FILE_READ_DATA, FILE_SHARE_READ, FILE_OPEN, h),
                   STATUS_OBJECT_PATH_NOT_FOUND);
         EXPECT_EQ(open_file(u"\\??\\Q:\\x.txt", FILE_READ_DATA, FILE_SHARE_READ, FILE_OPEN, h),
                   STATUS_OBJECT_PATH_NOT_FOUND);
     }},
    {"sharing_violations",
     [] {
         test_root root;
         root.write("dos/C/a.txt", "abc");
         HANDLE writer, other;
         // The writer shares nothing, so a second open must fail even though that one offers to
         // share reading and writing. The second name differs in case, which shows that sharing is
         // tracked per file and not per spelling.
         ASSERT_EQ(open_file(u"\\??\\C:\\a.txt", 0x100006, 0, FILE_OPEN, writer), 0);
         EXPECT_EQ(open_file(u"\\??\\C:\\A.TXT", FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             FILE_OPEN, other),
                   STATUS_SHARING_VIOLATION);
         counted_name n(u"\\??\\C:\\a.txt");
         // Deletion is subject to the same sharing rule as an open. The same call succeeds once
         // the writer is closed, so the open handle was the sole obstacle.
         EXPECT_EQ(ZwDeleteFile(&n.attributes), STATUS_SHARING_VIOLATION);
         ZwClose(writer);
         EXPECT_EQ(ZwDeleteFile(&n.attributes), 0);
         EXPECT_FALSE(root.exists("dos/C/a.txt"));
     }},
    {"rename_without_replace_onto_existing",
     [] {
         test_root root;
         root.write("dos/C/a.txt", "A");
         root.write("dos/C/b.txt", "B");
         HANDLE h;
         ASSERT_EQ(open_file(u"\\??\\C:\\a.txt", DELETE | SYNCHRONIZE, 0, FILE_OPEN, h), 0);
         std::u16string target = u"\\??\\C:\\B.txt";
         // The structure ends in a name of variable length, so the buffer is the offset of
         // FileName plus the name in bytes. The target has 12 characters of two bytes each, which
         // makes 24 bytes after the fixed part.
         std::vector<unsigned char> info(offsetof(FILE_RENAME_INFORMATION, FileName) + target.size() * 2);
         // Value initialisation leaves the replace flag at zero, which is what makes an existing
         // target a collision. The target is spelled B.txt while the file is b.txt, so the
         // collision has to be found without regard to case.
         FILE_RENAME_INFORMATION header{};
         header.FileNameLength = static_cast<ULONG>(target.size() * 2);
         // Copies just the fields in front of FileName; the name itself follows from the target
         // string.
         std::memcpy(info.data(), &header, offsetof(FILE_RENAME_INFORMATION, FileName));
         std::memcpy(info.data() + offsetof(FILE_RENAME_INFORMATION, FileName), target.data(),
                     target.size() * 2);
         IO_STATUS_BLOCK io{};
         EXPECT_EQ(ZwSetInformationFile(h, &io, info.data(), static_cast<ULONG>(info.size()),
                                        FileRenameInformation),
                   STATUS_OBJECT_NAME_COLLISION);
         ZwClose(h);
         EXPECT_EQ(root.read("dos/C/a.txt"), "A");
         EXPECT_EQ(root.read("dos/C/b.txt"), "B");
     }},
    {"closed_or_never_issued_handles",
     [] {
         test_root root;
         root.write("dos/C/a.txt", "abc");
         HANDLE first, second;
         ASSERT_EQ(open_file(u"\\??\\C:\\a.txt", FILE_READ_DATA, FILE_SHARE_READ, FILE_OPEN, first), 0);
         EXPECT_EQ(ZwClose(first), 0);
         // A second close must fail instead of passing as harmless, so a double close in a client
         // shows up in its tests.
         EXPECT_EQ(ZwClose(first), STATUS_INVALID_HANDLE);
         // The slot is reused under a new generation: the old handle stays dead.
         ASSERT_EQ(open_file(u"\\??\\C:\\a.txt", FILE_READ_DATA, FILE_SHARE_READ, FILE_OPEN, second), 0);
         EXPECT_NE(first, second);
         char buffer[4];
         IO_STATUS_BLOCK io;
         EXPECT_EQ(read_file(first, buffer, sizeof buffer, io), STATUS_INVALID_HANDLE);
         EXPECT_EQ(read_file(second, buffer, sizeof buffer, io), 0);
         // A value that was not handed out and a null handle get the same status as a closed one.
         EXPECT_EQ(read_file(reinterpret_cast<HANDLE>(0x1234), buffer, sizeof buffer, io),
                   STATUS_INVALID_HANDLE);
         EXPECT_EQ(ZwClose(nullptr), STATUS_INVALID_HANDLE);
         ZwClose(second);
     }},
    {"symbolic_link_query_with_empty_buffer",
     [] {
         test_root root;
         add_symbolic_link(u"\\??\\C:", u"\\Device\\HarddiskVolume1");
         counted_name n(u"\\??\\c:");
         HANDLE link;
         ASSERT_EQ(ZwOpenSymbolicLinkObject(&link, GENERIC_READ, &n.attributes), 0);
         // A target with no capacity lets the call report the length it needs and nothing else.
         // The length is in bytes and includes a terminating null: the device name has 23
         // characters, so (23 + 1) * 2 = 48.
         UNICODE_STRING target{0, 0, nullptr};
         ULONG needed = 0;
         EXPECT_EQ(ZwQuerySymbolicLinkObject(link, &target, &needed), STATUS_BUFFER_TOO_SMALL);
         EXPECT_EQ(needed, (std::u16string(u"\\Device\\HarddiskVolume1").size() + 1) * 2);
         ZwClose(link);
     }},
    {"stop_closes_open_handles",
     [] {
         test_root root;
         root.write("dos/C/a.txt", "abc");
         HANDLE h;
         // Opened without sharing on purpose: if stop() left this open behind, the open after the
         // restart would fail with a sharing violation.
         ASSERT_EQ(open_file(u"\\??\\C:\\a.txt", 0x100007, 0, FILE_OPEN, h), 0);
         stop();
         // Starts again on the same root, so a.txt is still there and the old handle value is
         // tried against a new run.
         options o;
         o.root = root.path("");
         ASSERT_TRUE(start(o));
         char buffer[4];
         IO_STATUS_BLOCK io;
         EXPECT_EQ(read_file(h, buffer, sizeof buffer, io), STATUS_INVALID_HANDLE);
         HANDLE again;
         EXPECT_EQ(open_file(u"\\??\\C:\\a.txt", 0x100007, 0, FILE_OPEN, again), 0);  // no open left behind
         ZwClose(again);
     }},
    {"unknown_device",
     [] {
         test_root root;
         HANDLE h;
         EXPECT_EQ(open_file(u"\\Device\\Nothing0", GENERIC_READ, 0, FILE_OPEN, h),
                   STATUS_OBJECT_NAME_NOT_FOUND);
     }},
    {"formatting_and_numbers_of_the_system_library",
     [] {
         test_root root;
         // nt_vsnprintf takes a va_list, so this variadic wrapper is needed to call it with plain
         // arguments.
         auto format = [](char* buffer, std::size_t count, const char* f, ...) {
             va_list arguments;
             va_start(arguments, f);
             int n = nt_vsnprintf(buffer, count, f, arguments);
             va_end(arguments);
             return n;
         };
         char buffer[8];
         // The '#' filling shows which bytes a call wrote. The checks below build a string of
         // exactly 5 bytes, because without a terminator the buffer cannot be read as a C string.
         std::memset(buffer, '#', sizeof buffer);
         EXPECT_EQ(format(buffer, 8, "%u", 1234u), 4);
         EXPECT_STREQ(buffer, "1234");
         std::memset(buffer, '#', sizeof buffer);
         // Six characters do not fit into 4: the first four are written, the fifth byte stays '#',
         // and the result is -1 rather than the length needed that the standard function returns.
         EXPECT_EQ(format(buffer, 4, "%s", "abcdef"), -1);  // over: no terminator
         EXPECT_EQ(std::string(buffer, 5), "abcd#");
         std::memset(buffer, '#', sizeof buffer);
         EXPECT_EQ(format(buffer, 4, "%s", "abcd"), 4);  // exactly full: no terminator
         EXPECT_EQ(std::string(buffer, 5), "abcd#");
         // A number above 32 bits is clamped to the largest value even where the host's unsigned
         // long is wider.
         EXPECT_EQ(nt_strtoul("99999999999", nullptr, 10), 0xFFFFFFFFu);
         // With base 0 the prefix picks the base: 0x means hexadecimal, so 0x10 is 16, and a
         // leading 0 means octal, so 017 is 8 + 7 = 15. In the latter case end stops at the space
         // after three characters.
         EXPECT_EQ(nt_strtoul("0x10", nullptr, 0), 16u);
         char* end = nullptr;
         const char* text = "017 rest";
         EXPECT_EQ(nt_strtoul(text, &end, 0), 15u);
         EXPECT_EQ(end, text + 3);
     }},
    {"heap_blocks",
     [] {
         test_root root;
         PVOID heap = RtlCreateHeap(0x2, nullptr, 0, 0, nullptr, nullptr);
         ASSERT_NE(heap, nullptr);
         auto* block = static_cast<unsigned char*>(RtlAllocateHeap(heap, 0x08, 64));
         ASSERT_NE(block, nullptr);
         // The block must come back zeroed: 64 of its 64 bytes are counted as 0.
         EXPECT_EQ(std::count(block, block + 64, 0), 64);
         // The return values follow the system's conventions: freeing gives 1 on success, while
         // destroying a heap gives null on success. Allocating from a null heap gives null instead
         // of crashing.
         EXPECT_EQ(RtlFreeHeap(heap, 0, block), 1);
         EXPECT_EQ(RtlAllocateHeap(nullptr, 0, 8), nullptr);
         EXPECT_EQ(RtlDestroyHeap(heap), nullptr);
     }},
    {"shutdown_without_privilege",
     [] {
         test_root root;
         // This process has not enabled the privilege, so the call is refused and returns; that is
         // why this row can run without the probe. The refused request is logged all the same.
         EXPECT_EQ(NtShutdownSystem(ShutdownReboot), STATUS_PRIVILEGE_NOT_HELD);
         EXPECT_TRUE(contains_line(root.events(), "SHUTDOWN 1 refused")) << root.events();
     }},
    {"shutdown_with_privilege",
     [] {
         struct action {
             const char* command;
             int exit_code;
             const char* logged;
         };
         // Actions 1 and 2 end the process with exit codes 10 and 11, so they run in the probe and
         // not in the test program. Action 0 returns to the probe, which then ends with 0.
         for (const action& a : {action{"shutdown 1 privileged", 10, "SHUTDOWN 1"},
                                 action{"shutdown 2 privileged", 11, "SHUTDOWN 2"},
                                 action{"shutdown 0 privileged", 0, "SHUTDOWN 0"}}) {
             // A fresh root per action keeps the events of an earlier run from satisfying the
             // checks of a later one.
             test_root root;
             EXPECT_EQ(run_probe(root, a.command), a.exit_code) << a.command;
             EXPECT_TRUE(contains_line(root.events(), "PRIVILEGE 19 enabled")) << root.events();
             EXPECT_TRUE(contains_line(root.events(), a.logged)) << root.events();
         }
         test_root root;
         EXPECT_EQ(run_probe(root, "shutdown 0 privileged"), 0);
         // The text on the screen proves that the call returned to the probe with status 0; the
         // exit code alone would not show that.
         EXPECT_EQ(root.read("screen.txt"), "returned 0x00000000\n");
     }},
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of row. Without it a failing row would be printed as raw bytes.
void PrintTo(const row& r, std::ostream* out) { *out << r.name; }

class NtNative : public ::testing::TestWithParam<row> {};

TEST_P(NtNative, Call) { GetParam().run(); }

INSTANTIATE_TEST_SUITE_P(Rows, NtNative, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<row>& info) {
                             // Gives readable names such as Rows/NtNative.Call/heap_blocks.
                             // GoogleTest accepts letters, digits and underscores here and needs
                             // the names to be unique, which binds the names in the table.
                             return std::string(info.param.name);
                         });

}  // namespace
