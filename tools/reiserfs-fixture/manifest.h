#pragma once
// The per-name listing of a tree and its counters, made either from a plan
// or by walking a volume's tree on its own.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/reiserfs-fixture/image.h"
#include "tools/reiserfs-fixture/plan.h"

namespace fixture {

struct Line {
    std::string path, type;
    uint32_t mode = 0, links = 0;
    uint64_t size = 0;
    std::string sha;
    std::vector<uint32_t> blocks;  // data blocks, 0 for holes
};

struct Counters {
    uint64_t files = 0, dirs = 0, useful = 0, links_hard = 0, links_sym = 0, devs_blk = 0, devs_char = 0,
             sockets = 0, fifos = 0;
    void count(uint32_t mode, uint32_t links, uint64_t size);
};

struct Manifest {
    std::vector<Line> lines;
    Counters counters;
    std::vector<std::string> nodes;  // "leaf N" / "internal L N" lines, in walk order
    std::string text(bool with_blocks) const;
};

Manifest plan_manifest(const Plan& plan);
Manifest walk_manifest(const Image& img);

}  // namespace fixture
