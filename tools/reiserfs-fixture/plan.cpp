/*
 * Turns a seed and a few limits into a complete file tree in memory. make_plan creates the root,
 * then directories, then files and other objects, and only at the end sorts entries and sets
 * directory sizes and link counts. Objects refer to each other by index into plan.objects. File
 * data isn't stored: each file keeps a seed, and contents regenerates its bytes and zeroes the
 * holes. Random draws come from one sequence, so adding or moving a draw changes what follows for
 * the same seed.
 */
#include "tools/reiserfs-fixture/plan.h"

#include <algorithm>
#include <map>

#include "resizer/reiserfs/reiserfs_records.h"

namespace fixture {
namespace {

// SplitMix64 scrambling. The result depends on x alone, which lets content_bytes compute any
// position directly.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

struct Rng {
    uint64_t state;
    uint64_t next() { return mix(state++); }
    // A zero bound returns 0 without advancing the sequence.
    uint64_t below(uint64_t n) { return n ? next() % n : 0; }
};

uint32_t entry_hash(const std::string& name) {
    // Clears the low seven bits, which add_entry uses for a generation number, and the top bit. A
    // zero hash becomes 128, clear of offsets 1 and 2 that belong to the dot entries.
    uint32_t h = resizer::reiserfs::r5_hash(name.data(), name.size()) & 0x7FFFFF80u;
    return h ? h : 128;
}

void add_entry(Object& dir, std::string name, uint32_t object) {
    uint32_t hash = entry_hash(name);
    uint32_t gen = 0;
    // Names with equal hashes get rising generations so their offsets differ: for hash 0x1280 the
    // first is 0x1280 and the second 0x1281.
    for (const Entry& e : dir.entries)
        if ((e.offset & 0x7FFFFF80u) == hash) gen = std::max(gen, (e.offset & 0x7Fu) + 1);
    dir.entries.push_back({std::move(name), object, hash | gen});
}

std::string make_name(Rng& rng, const char* prefix, uint32_t n) {
    // Only letters follow the number, so different numbers under one prefix can't give equal
    // names.
    std::string s = prefix + std::to_string(n);
    size_t extra = rng.below(24);
    for (size_t i = 0; i < extra; ++i) s += static_cast<char>('a' + rng.below(26));
    return s;
}

}  // namespace

void content_bytes(uint64_t seed, uint64_t pos, uint8_t* out, size_t len) {
    for (size_t i = 0; i < len; ++i) {
        uint64_t p = pos + i;
        // Eight neighbouring bytes come from one mixed word, lowest byte first: position 13 is
        // byte 5 of word 1. The result is the same however a range is split into calls.
        out[i] = static_cast<uint8_t>(mix(seed ^ (p >> 3) * 0x100000001B3ull) >> (8 * (p & 7)));
    }
}

uint32_t Plan::name_length(const std::string& name) const {
    uint32_t n = static_cast<uint32_t>(name.size());
    // The newer format pads names to a multiple of eight, so 5 becomes 8 and 8 stays; the old one
    // uses the exact length.
    return old_format ? n : (n + 7) & ~7u;
}

uint64_t Plan::dir_size(const Object& dir) const {
    // Each entry costs a 16-byte head plus its name, and the two dot entries are counted here. One
    // entry named f0 gives 72 bytes in the newer format and 53 in the old.
    uint64_t size = 2 * 16 + name_length(".") + name_length("..");
    for (const Entry& e : dir.entries) size += 16 + name_length(e.name);
    return size;
}

uint32_t Plan::sd_blocks(const Object& o) const {
    uint64_t bytes = 0;
    if (o.kind == Kind::Dir || o.kind == Kind::Symlink) bytes = o.size;
    if (o.kind == Kind::File) {
        for (size_t i = 0; i < o.pointer_count; ++i)
            if (!o.hole[i]) bytes += block_size;
        if (o.tail) bytes += block_size;  // a tail is counted as a whole block
    }
    // The unit is 512 bytes, rounded up. With 4096-byte blocks, three pointers of which one is a
    // hole, plus a tail, give 24.
    return static_cast<uint32_t>((bytes + 511) / 512);
}

std::vector<uint8_t> Plan::contents(const Object& o) const {
    std::vector<uint8_t> data;
    if (o.kind == Kind::Symlink) return {o.target.begin(), o.target.end()};
    if (o.kind != Kind::File) return data;
    data.resize(o.size);
    content_bytes(o.seed, 0, data.data(), data.size());
    for (size_t i = 0; i < o.pointer_count; ++i)
        if (o.hole[i]) {
            uint64_t from = uint64_t(i) * block_size;
            // The end is clipped to the file size, since a block can reach past it.
            std::fill(data.begin() + from, data.begin() + std::min<uint64_t>(from + block_size, o.size), 0);
        }
    return data;
}

Plan make_plan(const PlanOptions& opt) {
    Plan plan;
    plan.block_size = opt.block_size;
    plan.old_format = opt.old_format;
    Rng rng{opt.seed * 0x2545F4914F6CDD1Dull + 7};
    const uint32_t bs = opt.block_size;

    // Returns an index because push_back may move the objects and invalidate references. The
    // object's dir_id stays that of its first parent, even when hard links in other directories
    // are added later.
    auto new_object = [&](Kind kind, uint32_t parent_index) -> uint32_t {
        Object o;
        o.kind = kind;
        o.id = plan.next_oid++;
        o.dir_id = plan.objects[parent_index].id;
        o.newer = !opt.old_format && rng.below(5) != 0;
        o.time = 1700000000u + static_cast<uint32_t>(rng.below(100000000));
        plan.objects.push_back(std::move(o));
        return static_cast<uint32_t>(plan.objects.size() - 1);
    };

    // The root must be object 0, where plan_manifest starts, and its key (1, 2) is where
    // walk_manifest starts.
    Object root;
    root.kind = Kind::Dir;
    root.id = 2;
    root.dir_id = 1;
    root.newer = !opt.old_format;
    root.mode = 040755;
    root.time = 1700000000u;
    plan.objects.push_back(root);

    std::vector<uint32_t> dirs{0};
    for (uint32_t i = 0; i < opt.dirs; ++i) {
        // Parents are picked among directories that already exist, so the result can't contain a
        // loop.
        uint32_t parent = dirs[rng.below(dirs.size())];
        uint32_t idx = new_object(Kind::Dir, parent);
        plan.objects[idx].mode = 040755;
        plan.objects[idx].parent = parent;
        plan.objects[parent].subdirs++;
        add_entry(plan.objects[parent], make_name(rng, "d", i), idx);
        dirs.push_back(idx);
    }

    std::vector<uint32_t> regular;
    for (uint32_t i = 0; i < opt.files; ++i) {
        uint32_t parent = dirs[rng.below(dirs.size())];
        uint64_t r = rng.below(100);
        std::string name = make_name(rng, "f", i);
        // Ten in a hundred draws try a hard link. If there is no file yet, or the chosen one
        // already has three links, control falls through and r below 65 makes a regular file
        // instead.
        if (r >= 55 && r < 65 && !regular.empty()) {
            uint32_t target = regular[rng.below(regular.size())];
            if (plan.objects[target].links < 3) {
                plan.objects[target].links++;
                add_entry(plan.objects[parent], name, target);
                continue;
            }
        }
        Kind kind = r < 65   ? Kind::File
                    : r < 73 ? Kind::Symlink
                    : r < 78 ? Kind::BlockDev
                    : r < 83 ? Kind::CharDev
                    : r < 88 ? Kind::Fifo
                    : r < 93 ? Kind::Socket
                             : Kind::File;
        uint32_t idx = new_object(kind, parent);
        // Valid only until the next new_object call; add_entry below grows a directory's entries,
        // not plan.objects.
        Object& o = plan.objects[idx];
        switch (kind) {
        case Kind::File: {
            static constexpr uint16_t modes[] = {0100644, 0100600, 0100755};
            o.mode = modes[rng.below(3)];
            o.seed = rng.next();
            o.size = rng.below(8) == 0 ? 0 : rng.below(opt.max_size + 1);
            uint64_t full = o.size / bs, rest = o.size % bs;
            // Selects between layouts where the size permits. With 4096-byte blocks, 9000 bytes
            // leave a rest of 808: pick 1 gives two pointers and a tail, otherwise three pointers.
            // A 1000-byte file is only a tail for pick 0, else one pointer.
            uint64_t pick = rng.below(3);
            if (o.size == 0) {
            } else if (o.size <= std::min<uint64_t>(bs / 2, 2048) && pick == 0) {
                o.tail = true;  // only a direct item
            } else if (full > 0 && rest > 0 && rest <= 2048 && pick == 1) {
                o.tail = true;  // blocks, then the last bytes in a direct item
                o.pointer_count = static_cast<uint32_t>(full);
            } else {
                o.pointer_count = static_cast<uint32_t>((o.size + bs - 1) / bs);
            }
            o.hole.assign(o.pointer_count, false);
            // The loop stops before the last pointer, which is never a hole.
            if (o.pointer_count >= 3 && rng.below(2))
                for (uint32_t k = 0; k + 1 < o.pointer_count; ++k) o.hole[k] = rng.below(4) == 0;
            regular.push_back(idx);
            break;
        }
        case Kind::Symlink: {
            o.mode = 0120777;
            o.target = "target/" + make_name(rng, "t", i);
            o.size = o.target.size();
            break;
        }
        case Kind::BlockDev:
        case Kind::CharDev:
            o.mode = kind == Kind::BlockDev ? 060660 : 020620;
            o.rdev = static_cast<uint32_t>((rng.below(255) + 1) << 8 | rng.below(256));
            break;
        case Kind::Fifo: o.mode = 010644; break;
        case Kind::Socket: o.mode = 0140755; break;
        case Kind::Dir: break;
        }
        add_entry(plan.objects[parent], name, idx);
    }

    // Has to wait until every entry is added: entries were appended unsorted, and size depends on
    // all the names. A directory with three subdirectories gets 5 links.
    for (Object& o : plan.objects) {
        if (o.kind == Kind::Dir) {
            std::sort(o.entries.begin(), o.entries.end(),
                      [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
            o.links = 2 + o.subdirs;
            o.size = plan.dir_size(o);
        }
    }
    return plan;
}

}  // namespace fixture
