// NT files and the file-system object over the stand-in's drive C.

#include "bootexec/ntfiles/file_system.h"
#include "bootexec/ntfiles/image_path.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ntnative;

namespace {

// Clears the shared object's error before handing it out, so a nonzero error after a call comes
// from that call. The checks read file_system::instance().error directly, because going through
// fs() again would wipe the value they are about to compare.
file_system& fs() {
    file_system& f = file_system::instance();
    f.error = 0;
    return f;
}

// Reads from the current position in 64-byte steps until a read returns nothing or sets the error.
// The bytes are appended before the loop condition is tested, so a final partial chunk is kept.
std::string read_all(i_file& file) {
    std::string out;
    char buffer[64];
    std::uint32_t done = 0;
    do {
        file.read(buffer, sizeof buffer, done);
        out.append(buffer, done);
    } while (done && !file.error);
    return out;
}

// Takes ownership of the pointer, so letting the result go or calling reset() closes the file. A
// null from a refused open becomes an empty unique_ptr, which the ASSERT_TRUE in each case catches
// before it is dereferenced.
template <typename T>
std::unique_ptr<nt_file> as_nt_file(T* file) {
    return std::unique_ptr<nt_file>(dynamic_cast<nt_file*>(file));
}

struct row {
    // Becomes the suffix of the GoogleTest name, so it has to be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    std::function<void(test_root&)> run;
};

const std::vector<row> rows = {
    {"missing_file_for_reading",
     [](test_root&) {
         EXPECT_EQ(fs().open_file(u"C:\\missing.txt"), nullptr);
         EXPECT_EQ(file_system::instance().error, 7u);
     }},
    {"short_read_at_the_end",
     [](test_root& root) {
         // The file is one byte shorter than the 196-byte buffer, so the first read must come back
         // short with 195 and still count as a success.
         root.write("dos/C/WINDOWS/system32/bootstep.let", std::string(195, 'x'));
         auto file = as_nt_file(fs().open_file(u"C:\\WINDOWS\\system32\\bootstep.let"));
         ASSERT_TRUE(file);
         char buffer[196];
         std::uint32_t done = 0;
         file->read(buffer, sizeof buffer, done);
         EXPECT_EQ(done, 195u);
         EXPECT_EQ(file->error, 0u);
         // At the end of the file a read gives 0 bytes and leaves the error at 0. The loop in
         // read_all depends on this to stop.
         file->read(buffer, sizeof buffer, done);
         EXPECT_EQ(done, 0u);
         EXPECT_EQ(file->error, 0u);
     }},
    {"either_separator",
     [](test_root& root) {
         // The directory has to exist first: create makes the file only, and the create_supersedes
         // case gets error 10 when the parent is absent.
         std::filesystem::create_directories(root.path("dos/C/WINDOWS/system32"));
         auto written = as_nt_file(fs().create(u"C:/WINDOWS/system32/a.txt"));
         ASSERT_TRUE(written);
         std::uint32_t done = 0;
         written->write("same", 4, done);
         // Closes the written file before it is opened again. The sharing case shows that a file
         // held by open_write refuses a reader.
         written.reset();
         auto read = as_nt_file(fs().open_file(u"C:\\WINDOWS\\system32\\a.txt"));
         ASSERT_TRUE(read);
         EXPECT_EQ(read_all(*read), "same");
         EXPECT_EQ(root.read("dos/C/WINDOWS/system32/a.txt"), "same");
     }},
    {"failed_write_is_sticky",
     [](test_root& root) {
         root.write("dos/C/a.txt", "content");
         auto file = as_nt_file(fs().open_file(u"C:\\a.txt"));
         ASSERT_TRUE(file);
         // Starts at a value the write can't produce, so the 0 checked below proves that the
         // failed write stored its count.
         std::uint32_t done = 99;
         file->write("x", 1, done);
         EXPECT_EQ(file->error, 3u);
         EXPECT_EQ(done, 0u);
         char buffer[8];
         // With the error still set the read is skipped: it reports 0 bytes although the file
         // holds 7.
         file->read(buffer, sizeof buffer, done);
         EXPECT_EQ(done, 0u);
         // Later calls on a file in error neither act nor replace the first code, so 3 survives
         // and the content keeps its length.
         file->flush();
         file->truncate(0);
         EXPECT_EQ(file->error, 3u);
         EXPECT_EQ(root.read("dos/C/a.txt"), "content");
         // Resetting the error is enough to go on. The whole text then comes back from its first
         // byte, so the skipped calls did not move the position.
         file->error = 0;
         EXPECT_EQ(read_all(*file), "content");
     }},
    {"sharing",
     [](test_root& root) {
         root.write("dos/C/a.txt", "abc");
         auto writer = as_nt_file(fs().open_write(u"C:\\a.txt"));
         ASSERT_TRUE(writer);
         EXPECT_EQ(fs().open_file(u"C:\\a.txt"), nullptr);
         EXPECT_EQ(file_system::instance().error, 7u);
         writer.reset();
         auto first = as_nt_file(fs().open_file(u"C:\\a.txt"));
         // Two readers may hold the file together. The second path differs only in case, so names
         // are matched without regard to it.
         auto second = as_nt_file(fs().open_file(u"c:\\A.TXT"));
         EXPECT_TRUE(first && second);
         // Both readers are still alive here, and that is what makes the open for reading and
         // writing fail.
         EXPECT_EQ(fs().open_rw(u"C:\\a.txt"), nullptr);
         EXPECT_EQ(file_system::instance().error, 7u);
     }},
    {"create_supersedes",
     [](test_root& root) {
         root.write("dos/C/a.txt", std::string(1000, 'z'));
         auto file = as_nt_file(fs().create(u"C:\\a.txt"));
         ASSERT_TRUE(file);
         EXPECT_EQ(file->size(), 0u);
         EXPECT_EQ(root.read("dos/C/a.txt"), "");
         // A missing directory gives create its own code, 10, where a refused open gives 7.
         EXPECT_EQ(fs().create(u"C:\\nodir\\a.txt"), nullptr);
         EXPECT_EQ(file_system::instance().error, 10u);
     }},
    {"delete_and_rename",
     [](test_root& root) {
         root.write("dos/C/a.txt", "A");
         root.write("dos/C/b.txt", "B");
         fs().remove(u"C:\\missing.txt");
         EXPECT_EQ(file_system::instance().error, 8u);
         // Renaming onto an existing name is refused even when the case differs, and neither file
         // is touched. The code is the same 8 as for a missing source.
         fs().rename(u"C:\\a.txt", u"C:\\B.TXT");
         EXPECT_EQ(file_system::instance().error, 8u);
         EXPECT_EQ(root.read("dos/C/a.txt"), "A");
         EXPECT_EQ(root.read("dos/C/b.txt"), "B");
         fs().rename(u"C:\\missing.txt", u"C:\\c.txt");
         EXPECT_EQ(file_system::instance().error, 8u);
         fs().rename(u"C:/a.txt", u"C:/c.txt");
         EXPECT_EQ(file_system::instance().error, 0u);
         EXPECT_EQ(root.read("dos/C/c.txt"), "A");
         EXPECT_FALSE(root.exists("dos/C/a.txt"));
         fs().remove(u"C:\\b.txt");
         EXPECT_EQ(file_system::instance().error, 0u);
         EXPECT_FALSE(root.exists("dos/C/b.txt"));
     }},
    {"positions",
     [](test_root& root) {
         root.write("dos/C/a.txt", std::string(100, 'p'));
         auto file = as_nt_file(fs().open_rw(u"C:\\a.txt"));
         ASSERT_TRUE(file);
         EXPECT_EQ(file->seek_set(20), 20u);
         // A relative seek by 0 is the way to ask for the position without moving it.
         EXPECT_EQ(file->seek_cur(0), 20u);
         EXPECT_EQ(file->seek_cur(10), 30u);
         EXPECT_EQ(file->seek_end(-4), 96u);
         EXPECT_EQ(file->size(), 100u);
         // Still 96 after the size was asked for, so size() must put the position back if it moves
         // it.
         EXPECT_EQ(file->seek_cur(0), 96u);
         // 96 - 200 would lie before the start, so the call returns 0 and sets error 5.
         EXPECT_EQ(file->seek_cur(-200), 0u);
         EXPECT_EQ(file->error, 5u);
         // Without this the truncate would be skipped, as in the failed_write_is_sticky case.
         file->error = 0;
         file->truncate(50);
         EXPECT_EQ(file->size(), 50u);
         EXPECT_EQ(file->error, 0u);
     }},
    {"device_control",
     [](test_root& root) {
         root.write("dos/C/a.txt", "");
         std::vector<std::string> seen;
         set_control_handler(
             [&](bool file_system_request, ULONG code, const void*, ULONG, void*, ULONG, ULONG& done) {
                 seen.push_back(file_system_request ? "fs" : "device");
                 // Set for the refused request too, which lets the test see that the returned
                 // count is passed on whatever the status.
                 done = 5;
                 return code == 0x00090018 ? STATUS_SUCCESS : STATUS_INVALID_DEVICE_REQUEST;
             });
         auto file = as_nt_file(fs().open_rw(u"C:\\a.txt"));
         ASSERT_TRUE(file);
         char in[3] = {}, out[8] = {};
         nt_control_request fs_request{nt_control_magic, 0x00090018, in, sizeof in, out, sizeof out, 0, -1};
         file->command(&fs_request);
         EXPECT_EQ(fs_request.returned, 5u);
         EXPECT_EQ(fs_request.status, STATUS_SUCCESS);
         nt_control_request device_request{nt_control_magic, 0x00070000, in, 0, out, sizeof out, 0, 0};
         file->command(&device_request);
         EXPECT_EQ(device_request.returned, 5u);
         // A refused control is reported in the request's own status and not in file->error, which
         // stays 0 below. A caller has to look at the request.
         EXPECT_EQ(device_request.status, STATUS_INVALID_DEVICE_REQUEST);
         EXPECT_EQ(seen, (std::vector<std::string>{"fs", "device"}));
         EXPECT_EQ(file->error, 0u);
         EXPECT_NE(root.events().find("FSCTL 0x00090018 in=3 out=8\nIOCTL 0x00070000 in=0 out=8\n"),
                   std::string::npos)
             << root.events();
         // Without nt_control_magic in front the request is rejected with error 14 before the
         // handler is reached, so seen keeps its two entries.
         nt_control_request plain{0, 0x00090018, in, 0, out, 0, 0, 0};
         file->command(&plain);
         EXPECT_EQ(file->error, 14u);
         EXPECT_EQ(seen.size(), 2u);
     }},
    {"directories_not_supported",
     [](test_root&) {
         // Each of the three calls goes through fs(), which zeroes the error first, so each 14
         // belongs to the call just made.
         EXPECT_EQ(fs().entries(), nullptr);
         EXPECT_EQ(file_system::instance().error, 14u);
         EXPECT_EQ(fs().open_dir(u"C:\\"), nullptr);
         EXPECT_EQ(file_system::instance().error, 14u);
         fs().make_dir(u"C:\\new");
         EXPECT_EQ(file_system::instance().error, 14u);
     }},
};

// GoogleTest finds this by argument lookup and prints the case name for a failed parameter instead
// of the raw bytes of the row.
void PrintTo(const row& r, std::ostream* out) { *out << r.name; }

class NtFiles : public ::testing::TestWithParam<row> {};

TEST_P(NtFiles, Case) {
    // Built before the case runs and destroyed after it returns, so the files a case holds in its
    // unique_ptrs are closed while the root still exists.
    test_root root;
    GetParam().run(root);
}

INSTANTIATE_TEST_SUITE_P(Rows, NtFiles, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<row>& info) {
                             return std::string(info.param.name);
                         });

// Lengths are in bytes, two for each char16_t, with no terminator counted: the two characters of
// "\\x" give 4. The result points into text, which must outlive it.
UNICODE_STRING counted(const std::u16string& text) {
    return UNICODE_STRING{static_cast<USHORT>(text.size() * 2), static_cast<USHORT>(text.size() * 2),
                          const_cast<char16_t*>(text.data())};
}

TEST(NtImagePath, DosPathAndBasePath) {
    test_root root;  // for the string conversions
    struct row {
        std::u16string image;
        std::u16string path;
        std::u16string base;
    };
    const row rows[] = {
        {u"\\??\\C:\\WINNT\\SYSTEM32\\BOOTSTEP.EXE", u"C:\\WINNT\\SYSTEM32\\BOOTSTEP.EXE",
         u"C:\\WINNT\\SYSTEM32\\BOOTSTEP"},
        {u"\\x", u"", u""},
        {u"C:\\a.Exe", u"C:\\a.Exe", u"C:\\a"},
        {u".exe", u".exe", u".exe"},
        {u"\\SystemRoot\\system32\\b.exe", u"system32\\b.exe", u"system32\\b"},
        {u"C:\\a.exe.txt", u"C:\\a.exe.txt", u"C:\\a.exe.txt"},
    };
    for (const row& r : rows) {
        UNICODE_STRING image = counted(r.image);
        nt_string path = image_path_of(image);
        EXPECT_EQ(std::u16string(path.wide()), r.path);
        EXPECT_EQ(std::u16string(base_path_of(path.wide()).wide()), r.base);
    }
}

TEST(NtImagePath, FromTheProcessBlock) {
    test_root root;
    EXPECT_EQ(std::u16string(image_path()), u"C:\\WINDOWS\\system32\\bootstep.exe");
    EXPECT_EQ(std::u16string(base_path().wide()), u"C:\\WINDOWS\\system32\\bootstep");
}

}  // namespace
