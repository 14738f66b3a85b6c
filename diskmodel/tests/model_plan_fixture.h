// The engine's answers beside the model's plan: fsctl run on a range of a
// disk image, its name=value words, and the cylinder rounding of the sizes
// the model offers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/tests/api_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/tool_path.h"

namespace model_plan {

inline std::string tool(const std::string& name) { return testsupport::tool_path(name); }

inline uint32_t get(uint32_t code) { return uint32_t(da_get(code)); }

inline std::map<std::string, std::string> fsctl_words(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {tool("fsctl")};
    argv.insert(argv.end(), args.begin(), args.end());
    auto out = testsupport::run_command(argv);
    EXPECT_EQ(out.status, 0) << testing::PrintToString(args) << out.out;
    std::map<std::string, std::string> words;
    std::istringstream in(out.out);
    for (std::string w; in >> w;)
        if (auto eq = w.find('='); eq != std::string::npos) words[w.substr(0, eq)] = w.substr(eq + 1);
    return words;
}

inline std::string range(const std::string& image, uint32_t begin, uint32_t size) {
    return image + "@" + std::to_string(begin) + "+" + std::to_string(size);
}

inline uint32_t cylinder() { return (get(api_max_head) + 1) * get(api_max_sect); }

// A size the model offers for a partition's range (which holds a logical
// partition's table track before the volume at `begin`): the range ends at
// the end of the cylinder the volume reaches.
inline void expect_rounded_up(uint32_t offered, uint32_t range_begin, uint32_t begin, uint32_t fs_size,
                              uint32_t cylinder_sectors) {
    const uint32_t needed = begin - range_begin + fs_size;
    EXPECT_GE(offered, needed);
    EXPECT_EQ((range_begin + offered) % cylinder_sectors, 0u) << range_begin << "+" << offered;
    EXPECT_LT(offered - needed, cylinder_sectors);
}

// A new partition of the given kind and size planned on an empty 1 GiB
// disk: its planned figures are the ones a format of its range gives, and
// its smallest size holds the smallest volume, to its cylinder's end.
struct new_partition {
    uint32_t fs;
    const char* kind;
    uint32_t size;
};

inline void expect_planned_as_formatted(const new_partition& row,
                                        const std::vector<std::pair<const char*, api_code>>& figures) {
    SCOPED_TRACE(row.kind);
    api_test::rig rig({"label: dos\n"}, 2097152);
    da_start(start_no_local);
    da_set(api_open_local, 0);
    da_set(api_tmp, 0);
    da_set(api_disk_num, 1);
    da_set(api_create, 0);
    da_set(api_fs, row.fs);
    da_set(api_size, row.size);
    ASSERT_EQ(get(api_error), 0u);
    const uint32_t minimum = get(api_minimum), maximum = get(api_maximum);
    const uint32_t range_begin = get(api_full_begin);
    const uint32_t last = range_begin + get(api_full_size) - 1;
    da_set(api_flush, 0);
    ASSERT_EQ(get(api_error), 0u);
    da_set(api_find_interior, last);
    ASSERT_EQ(get(api_error), 0u);
    const uint32_t begin = get(api_begin), size = get(api_size);
    EXPECT_EQ(get(api_fs), row.fs);

    auto made = fsctl_words({"format", "--kind", row.kind, range(rig.images[0], begin, size)});
    for (const auto& [name, code] : figures) EXPECT_EQ(std::to_string(da_get(code)), made[name]) << name;

    auto smallest =
        fsctl_words({"format", "--kind", row.kind, "--minimal", range(rig.images[0], begin, size)});
    expect_rounded_up(minimum, range_begin, begin, uint32_t(std::stoul(smallest["fs_size"])), cylinder());
    EXPECT_GE(maximum, size);
    EXPECT_LE(uint64_t(begin) + maximum, 2097152u);
}

// A filled partition of the rig's first image: the smallest size the model
// offers, counted from the partition's own begin (which a context that
// leaves the begin alone keeps), holds the engine's smallest copy of the
// volume. Gives that minimum back through `minimum_out`.
struct filled_partition {
    uint32_t number, begin, size, fs;
};

inline void expect_smallest_holds_copy(api_test::rig& rig, const filled_partition& p,
                                       uint32_t* minimum_out = nullptr) {
    SCOPED_TRACE(p.number);
    api_test::rig::select_partition(p.number);
    ASSERT_EQ(get(api_fs), p.fs);
    da_set(api_context, 0);
    ASSERT_EQ(get(api_error), 0u);
    const uint32_t minimum = get(api_minimum);
    ASSERT_EQ(get(api_full_begin), p.begin);
    ASSERT_EQ(get(api_error), 0u);
    if (minimum_out) *minimum_out = minimum;
    const std::string out = rig.dir.file("smallest.img");
    testsupport::image_disk::create(out, p.size);
    auto copy =
        fsctl_words({"copy", "--minimal", range(rig.images[0], p.begin, p.size), range(out, 0, p.size)});
    expect_rounded_up(minimum, p.begin, p.begin, uint32_t(std::stoul(copy["fs_size"])), cylinder());
    da_set(api_flush, 0);
}

}  // namespace model_plan
