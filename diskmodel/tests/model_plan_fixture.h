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
#include <vector>

#include "diskmodel/api.h"
#include "tools/testsupport/command.h"

namespace model_plan {

inline std::string tool(const std::string& name) {
    const char* tools = std::getenv("TOOLS_DIR");
    return std::string(tools ? tools : ".") + "/" + name;
}

inline uint32_t get(uint32_t code) { return uint32_t(da_get(code)); }

inline std::map<std::string, std::string> fsctl_words(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {tool("fsctl")};
    argv.insert(argv.end(), args.begin(), args.end());
    auto out = testsupport::run_command(argv);
    EXPECT_EQ(out.status, 0) << testing::PrintToString(args) << out.out;
    std::map<std::string, std::string> words;
    std::istringstream in(out.out);
    for (std::string w; in >> w;)
        if (auto eq = w.find('='); eq != std::string::npos)
            words[w.substr(0, eq)] = w.substr(eq + 1);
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

}  // namespace model_plan
