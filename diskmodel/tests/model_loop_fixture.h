// Partition operations run through dactl on disk images, judged on the
// partition's range by the file system's own tools: the image made by sfdisk,
// the range attached with losetup -o/--sizelimit, the table read back from
// `dactl --dump`.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/testsupport/command.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/tool_path.h"

namespace model_loop {

struct shell_result {
    int status = -1;
    std::string out;
};

// A bash script; its standard error joins the output so that a failure
// explains itself.
inline shell_result shell(const std::string& script) {
    auto r = testsupport::run_command({"bash", "-c", "exec 2>&1\n" + script});
    return {r.status, r.out};
}

inline std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string tool(const std::string& name) { return testsupport::tool_path(name); }

// A sparse disk image of `sectors` 512-byte sectors laid out by sfdisk.
inline void make_disk(const std::string& image, uint64_t sectors, const std::string& layout) {
    auto r = shell("rm -f " + quote(image) + " && truncate -s " + std::to_string(sectors * 512) + " " +
                   quote(image) + " && printf '%s' " + quote("label: dos\n" + layout) + " | sfdisk -q " +
                   quote(image) + " >/dev/null");
    ASSERT_EQ(r.status, 0) << r.out;
}

// sfdisk's own verdict on the table.
inline shell_result sfdisk_verify(const std::string& image) { return shell("sfdisk -V " + quote(image)); }

struct partition_line {
    uint32_t begin = 0, size = 0, type = 0, fs = 0;
};

inline uint32_t field(const std::string& line, const std::string& name) {
    auto at = line.find(" " + name + "=");
    if (at == std::string::npos) return ~0u;
    return uint32_t(std::stoul(line.substr(at + name.size() + 2), nullptr, 0));
}

// The partitions of disk 1 as `dactl --dump` shows them; `text` takes the
// whole dump.
inline std::vector<partition_line> dump(const std::string& image, std::string* text = nullptr) {
    auto r = shell(quote(tool("dactl")) + " --disk " + quote(image) + " --dump 2>/dev/null");
    EXPECT_EQ(r.status, 0) << r.out;
    if (text) *text = r.out;
    std::vector<partition_line> parts;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("part disk=1 ", 0) == 0)
            parts.push_back(
                {field(line, "begin"), field(line, "size"), field(line, "type"), field(line, "fs")});
    return parts;
}

// The free areas of disk 1 in a dump, in disk order. They end with the
// disk's last whole cylinder, as far as a partition can reach.
inline std::vector<partition_line> free_areas(const std::string& text) {
    std::vector<partition_line> areas;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("free disk=1 ", 0) == 0) areas.push_back({field(line, "begin"), field(line, "size")});
    return areas;
}

// Runs a dactl script over the image; answers its status and standard error
// without the progress lines.
inline shell_result run_script(const std::string& image, const std::string& script) {
    const std::string err = image + ".err";
    auto r = testsupport::run_command(
        {"bash", "-c",
         quote(tool("dactl")) + " --disk " + quote(image) + " - 2>" + quote(err) +
             " >/dev/null; s=$?; grep -v '^progress' " + quote(err) + "; rm -f " + quote(err) + "; exit $s"},
        script);
    return {r.status, r.out};
}

// Copies the partition `from` into the free area `room` through dactl and
// answers the copy as the dump shows it (fs 0xFFFFFFFF when the run or the
// dump failed). The source keeps its place; the copy lies inside the room
// and the table stays clean.
inline partition_line copy_partition(const std::string& image, const partition_line& from,
                                     const partition_line& room) {
    partition_line none{0, 0, 0, ~0u};
    auto run = run_script(image, "cur_disk 1 find_interior " + std::to_string(from.begin) + " copy begin " +
                                     std::to_string(room.begin) + " size " + std::to_string(room.size) +
                                     " flush commit");
    EXPECT_EQ(run.status, 0) << run.out;
    std::string text;
    auto parts = dump(image, &text);
    EXPECT_EQ(parts.size(), 2u) << text;
    if (run.status != 0 || parts.size() != 2) return none;
    const bool copy_first = parts[0].begin != from.begin;
    const partition_line source = parts[copy_first ? 1 : 0], copy = parts[copy_first ? 0 : 1];
    EXPECT_EQ(source.begin, from.begin) << text;
    EXPECT_EQ(source.size, from.size) << text;
    EXPECT_EQ(copy.type, 0x83u) << text;
    EXPECT_GE(copy.begin, room.begin) << text;
    EXPECT_LE(copy.begin + copy.size, room.begin + room.size) << text;
    EXPECT_EQ(sfdisk_verify(image).status, 0);
    return copy;
}

// A range of an image on a loop device of its own (losetup -o, --sizelimit),
// detached by its name when the object goes away, also when the test fails.
// Attach one only while no other program writes the image: the device keeps
// a cache of its own.
class range_loop {
public:
    range_loop(const std::string& image, uint64_t begin_sector, uint64_t sectors)
        : image_(canonical(image)), offset_(begin_sector * 512) {
        auto r = testsupport::run_command({"losetup", "-o", std::to_string(offset_), "--sizelimit",
                                           std::to_string(sectors * 512), "--find", "--show", "--", image_});
        while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == ' ')) r.out.pop_back();
        if (r.status != 0 || r.out.rfind("/dev/loop", 0) != 0)
            throw std::runtime_error("losetup failed for " + image_);
        path_ = r.out;
        if (!ours()) {
            std::string p = path_;
            path_.clear();
            throw std::runtime_error(p + " is not backed by " + image_);
        }
    }
    ~range_loop() {
        if (ours()) testsupport::run_command({"losetup", "-d", path_});
    }
    range_loop(const range_loop&) = delete;
    range_loop& operator=(const range_loop&) = delete;

    const std::string& path() const { return path_; }

private:
    static std::string canonical(const std::string& path) {
        char* p = realpath(path.c_str(), nullptr);
        if (!p) throw std::runtime_error("no such image: " + path);
        std::string out = p;
        std::free(p);
        return out;
    }
    std::string sys(const std::string& name) const {
        std::ifstream in("/sys/block/" + path_.substr(path_.find_last_of('/') + 1) + "/loop/" + name);
        std::string value;
        std::getline(in, value);
        return value;
    }
    // Never detach a device that another holder has taken since.
    bool ours() const {
        if (path_.empty()) return false;
        std::string backing = sys("backing_file");
        return (backing == image_ || backing == image_ + " (deleted)") &&
               sys("offset") == std::to_string(offset_);
    }

    std::string image_, path_;
    uint64_t offset_;
};

// Skips the test where loop devices cannot be made.
#define MODEL_LOOP_REQUIRE_LOOP()                                                                         \
    do {                                                                                                  \
        if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why; \
    } while (0)

}  // namespace model_loop
