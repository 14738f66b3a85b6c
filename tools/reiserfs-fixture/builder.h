#pragma once
// Lays a plan out as a tree of leaves and internal nodes, places its blocks
// and writes everything into the volume.
#include <cstdint>
#include <string>

#include "tools/reiserfs-fixture/image.h"
#include "tools/reiserfs-fixture/plan.h"

namespace fixture {

enum class Scatter { None, Half, Random };

struct BuildOptions {
    uint32_t height = 2;
    Scatter scatter = Scatter::None;
    uint64_t seed = 1;
    std::string fault;  // empty, or one of the fault names of apply_fault
};

// Throws std::runtime_error when the plan does not fit the volume or the height.
void build_tree(Image& img, Plan& plan, const BuildOptions& opt);

}  // namespace fixture
