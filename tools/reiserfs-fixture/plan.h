#pragma once
// What a populated tree holds: objects, names and contents, drawn from a seed.
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

enum class Kind { Dir, File, Symlink, BlockDev, CharDev, Fifo, Socket };

struct Entry {
    std::string name;
    uint32_t object;  // index into Plan::objects
    uint32_t offset;  // hash value with generation
};

struct Object {
    Kind kind = Kind::File;
    uint32_t id = 0;      // object id
    uint32_t dir_id = 0;  // object id of the directory that first named it
    bool newer = true;    // newer key form and stat data
    uint16_t mode = 0;
    uint32_t links = 1;
    uint64_t size = 0;
    uint32_t rdev = 0;
    uint32_t time = 0;
    // Regular files: block pointers (holes are 0 until data blocks are given)
    // and whether the last bytes sit in a direct item.
    uint32_t pointer_count = 0;
    std::vector<bool> hole;
    bool tail = false;
    uint64_t seed = 0;
    std::string target;                 // symbolic link
    std::vector<uint32_t> data_blocks;  // one per pointer, 0 for holes
    // Directories
    uint32_t parent = 0;
    uint32_t subdirs = 0;
    std::vector<Entry> entries;  // sorted by offset, without "." and ".."
};

struct PlanOptions {
    uint64_t seed = 1;
    uint32_t files = 0;
    uint32_t dirs = 0;
    uint64_t max_size = 65536;
    uint32_t block_size = 4096;
    bool old_format = false;
};

struct Plan {
    std::vector<Object> objects;  // [0] is the root directory
    uint32_t next_oid = 3;
    uint32_t block_size = 4096;
    bool old_format = false;

    uint32_t name_length(const std::string& name) const;  // stored length of a name
    uint64_t dir_size(const Object& dir) const;
    uint32_t sd_blocks(const Object& o) const;  // 512-byte units
    std::vector<uint8_t> contents(const Object& o) const;
};

Plan make_plan(const PlanOptions& opt);

// Bytes of regular file contents: a function of the file's seed and position.
void content_bytes(uint64_t seed, uint64_t pos, uint8_t* out, size_t len);

}  // namespace fixture
