#pragma once
// What the ReiserFS tests share: volumes made by the format's own tools or by
// the fixture tool, processors bound to them, and the figures the format's
// debugger prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "resizer/reiserfs/fs_reis.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/text_match.h"
#include "tools/testsupport/tool_path.h"

namespace resizer::reiserfs_test {

inline std::string Fixture() { return testsupport::tool_path("reiserfs-fixture"); }

// A sparse image file of `bytes` bytes.
inline void MakeSparse(const std::string& path, std::uint64_t bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.seekp(static_cast<std::streamoff>(bytes) - 1);
    f.put('\0');
}

// A volume made by mkreiserfs over a whole new image; extra options as given.
inline void Mkfs(const std::string& path, std::uint64_t bytes, std::vector<std::string> extra = {}) {
    MakeSparse(path, bytes);
    std::vector<std::string> argv{"mkreiserfs", "-f", "-q"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(path);
    auto r = testsupport::run_command(argv);
    ASSERT_EQ(r.status, 0) << "mkreiserfs failed on " << path;
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(f.tellg()));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return data;
}

inline void Patch(const std::string& path, std::uint64_t offset, const void* data, std::size_t n) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
}

inline void Patch32(const std::string& path, std::uint64_t offset, std::uint32_t v) {
    std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    Patch(path, offset, b, 4);
}

inline void Patch16(const std::string& path, std::uint64_t offset, std::uint16_t v) {
    std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    Patch(path, offset, b, 2);
}

// A text and its terminating zero.
inline void Text(const std::string& path, std::uint64_t offset, const char* s) {
    Patch(path, offset, s, std::strlen(s) + 1);
}

// debugreiserfs's superblock report.
inline std::string Debug(const std::string& path, bool tree = false) {
    std::vector<std::string> argv{"debugreiserfs"};
    if (tree) argv.push_back("-d");
    argv.push_back(path);
    return testsupport::run_command(argv).out;
}

// The first number after `label` in a debugreiserfs report.
inline std::uint64_t DebugNumber(const std::string& report, const std::string& label) {
    auto at = report.find(label);
    if (at == std::string::npos) return ~0ull;
    const auto m = testsupport::first_match(report.substr(at + label.size()), "[0-9]+");
    if (!m) return ~0ull;
    return std::stoull((*m)[0]);
}

inline std::string DebugLine(const std::string& report, const std::string& label) {
    auto at = report.find(label);
    if (at == std::string::npos) return "";
    auto end = report.find('\n', at);
    return report.substr(at + label.size(), end - at - label.size());
}

// Exit status of reiserfsck's read-only check.
// Its report goes to standard error, taken in with the output.
inline int Fsck(const std::string& path, std::string* out = nullptr) {
    auto r = testsupport::run_command({"sh", "-c", "reiserfsck --check -y -q \"$0\" 2>&1", path});
    if (out) *out = r.out;
    return r.status;
}

// A processor bound to [begin, begin + size) of an image (size 0: to its end).
struct Bound {
    std::unique_ptr<testsupport::image_disk> disk;
    std::unique_ptr<ReiserFSProcessor> fs = std::make_unique<ReiserFSProcessor>();
};

inline Bound Bind(const std::string& path, std::uint32_t sector_size = 512, std::uint32_t begin = 0,
                  std::uint32_t size = 0, bool read_only = false) {
    Bound b;
    b.disk = testsupport::image_disk::open(path, sector_size, read_only);
    if (size == 0) size = static_cast<std::uint32_t>(b.disk->sectors() - begin);
    b.fs->Init(b.disk.get(), 0, begin, size, nullptr, nullptr, nullptr);
    return b;
}

inline Bound OpenVolume(const std::string& path, std::uint32_t sector_size = 512) {
    Bound b = Bind(path, sector_size);
    b.fs->Open();
    return b;
}

// Runs the fixture tool; its standard output on success.
inline std::string RunFixture(std::vector<std::string> args) {
    args.insert(args.begin(), Fixture());
    auto r = testsupport::run_command(args);
    EXPECT_EQ(r.status, 0) << "reiserfs-fixture failed";
    return r.out;
}

// The counters line of a fixture listing, as field -> value.
inline std::map<std::string, std::uint64_t> Counters(const std::string& listing) {
    std::map<std::string, std::uint64_t> out;
    auto at = listing.rfind("files=");
    for (const auto& m : testsupport::all_matches(listing.substr(at), "([a-z_]+)=([0-9]+)"))
        out[m[1]] = std::stoull(m[2]);
    return out;
}

}  // namespace resizer::reiserfs_test
