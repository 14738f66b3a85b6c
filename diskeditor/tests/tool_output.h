#pragma once
// Reading what the outside tools print (sfdisk, minfo, mdir, ntfsinfo) and
// making the images they read: the structure tests share these.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "diskmodel/tests/disk_rig.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"

namespace editor_test {

// A disk of 64 MiB: two primaries, an extended one at 43008 holding two
// logical partitions (at 45056, and behind the link at 53248).
inline const char* const mbr_layout =
    "label: dos\nlabel-id: 0x12345678\nstart=2048,size=20480,type=6,bootable\nsize=20480,type=83\n"
    "type=5\nsize=8192,type=b\ntype=82\n";
constexpr uint64_t mbr_sectors = 131072;

inline std::vector<uint8_t> sector_of(const std::string& image, uint32_t n) {
    const std::string bytes = disk_rig_test::bytes_of(image, n, 1);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline void put_bytes(const std::string& image, uint64_t at, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(image.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), off_t(at)), ssize_t(bytes.size()));
    ::close(fd);
}

// The program's standard output; a failing program fails the test.
inline std::string run(const std::vector<std::string>& argv, const std::string& input = "") {
    const auto r = testsupport::run_command(argv, input);
    EXPECT_EQ(r.status, 0) << argv[0];
    return r.out;
}

inline std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    const size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// "key: value" and "key=value" lines; quoted values lose their quotes.
inline std::map<std::string, std::string> key_values(const std::string& text) {
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find_first_of(":=");
        if (at == std::string::npos) continue;
        std::string value = line.substr(at + 1);
        const size_t q = value.find('"');
        value = q != std::string::npos ? value.substr(q + 1, value.rfind('"') - q - 1) : trimmed(value);
        out[trimmed(line.substr(0, at))] = value;
    }
    return out;
}

inline uint64_t number(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 0); }

// The hexadecimal text of a field for a value that a tool printed as 0x...
inline std::string hex_field_text(const std::string& tool_text) {
    std::string digits = tool_text.substr(2);
    for (char& c : digits) c = char(std::toupper(static_cast<unsigned char>(c)));
    return "0" + digits + "h";
}

// A FAT file system of `bits` with that label and the serial 1234-5678.
inline void make_fat_image(const std::string& image, const char* bits, const char* label, uint32_t mib) {
    testsupport::image_disk::create(image, uint64_t(mib) * 2048);
    run({"mkfs.vfat", "-F", bits, "-n", label, "-i", "12345678", image});
}

inline void make_ntfs_image(const std::string& image) {
    testsupport::image_disk::create(image, 16 * 2048);
    testsupport::run_command({"mkntfs", "-F", "-f", "-q", "-L", "NV", image}, "", true);
}

}  // namespace editor_test
