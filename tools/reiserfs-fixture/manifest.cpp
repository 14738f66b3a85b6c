/*
 * Produces the same kind of listing from two independent sources, so that a plan can be compared
 * with what a volume really holds. plan_manifest follows the plan's entries from object 0.
 * walk_manifest first reads the whole tree into items grouped by object key, then follows
 * directory entries from the root and rebuilds each object's contents from its items. Both feed
 * Counters, and Manifest::text sorts the lines so that the order of the walk doesn't matter.
 */
#include "tools/reiserfs-fixture/manifest.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#include "tools/reiserfs-fixture/sha256.h"

namespace fixture {
using namespace resizer::reiserfs;

namespace {

// The top four bits of a mode hold the file type; the permission bits below are masked off first.
const char* type_name(uint32_t mode) {
    switch (mode & 0170000) {
    case 0100000: return "file";
    case 0040000: return "dir";
    case 0120000: return "symlink";
    case 0060000: return "blockdev";
    case 0020000: return "chardev";
    case 0010000: return "fifo";
    case 0140000: return "socket";
    default: return "unknown";
    }
}

std::string sha_of(const std::vector<uint8_t>& data) {
    Sha256 h;
    h.update(data.data(), data.size());
    return h.hex();
}

}  // namespace

// Called once per object, not per name. A file with three links adds 1 to files and 2 to
// links_hard, and its size enters useful once. Sizes of other kinds are left out of useful.
void Counters::count(uint32_t mode, uint32_t links, uint64_t size) {
    switch (mode & 0170000) {
    case 0100000:
        ++files;
        if (links > 1) links_hard += links - 1;
        useful += size;
        break;
    case 0040000: ++dirs; break;
    case 0120000: ++links_sym; break;
    case 0060000: ++devs_blk; break;
    case 0020000: ++devs_char; break;
    case 0140000: ++sockets; break;
    case 0010000: ++fifos; break;
    }
}

std::string Manifest::text(bool with_blocks) const {
    // Sorting a copy keeps the method const and leaves lines in walk order.
    std::vector<Line> sorted = lines;
    std::sort(sorted.begin(), sorted.end(), [](const Line& a, const Line& b) { return a.path < b.path; });
    std::string out;
    char buf[160];
    for (const Line& l : sorted) {
        std::snprintf(buf, sizeof buf, " %s %06o %u %llu ", l.type.c_str(), l.mode, l.links,
                      static_cast<unsigned long long>(l.size));
        // The path and hash are appended outside buf, so a long path isn't cut to its fixed size.
        out += l.path + buf + (l.sha.empty() ? "-" : l.sha);
        if (with_blocks && !l.blocks.empty()) {
            out += " blocks=";
            for (size_t i = 0; i < l.blocks.size(); ++i) out += (i ? "," : "") + std::to_string(l.blocks[i]);
        }
        out += "\n";
    }
    if (with_blocks)
        for (const std::string& n : nodes) out += n + "\n";
    const Counters& c = counters;
    std::snprintf(
        buf, sizeof buf,
        "files=%llu dirs=%llu useful=%llu links_hard=%llu links_sym=%llu devs_blk=%llu devs_char=%llu "
        "sockets=%llu fifos=%llu\n",
        (unsigned long long)c.files, (unsigned long long)c.dirs, (unsigned long long)c.useful,
        (unsigned long long)c.links_hard, (unsigned long long)c.links_sym, (unsigned long long)c.devs_blk,
        (unsigned long long)c.devs_char, (unsigned long long)c.sockets, (unsigned long long)c.fifos);
    return out + buf;
}

Manifest plan_manifest(const Plan& plan) {
    Manifest m;
    // Counts come from the object list rather than the walk below, because a hard-linked file is
    // visited once for each of its names.
    for (const Object& o : plan.objects) m.counters.count(o.mode, o.links, o.size);
    std::function<void(const Object&, const std::string&)> walk = [&](const Object& o,
                                                                      const std::string& path) {
        Line l{path, type_name(o.mode), o.mode, o.links, o.size, "", o.data_blocks};
        // Directories keep an empty hash, which text prints as a dash. Devices, fifos and sockets
        // get the hash of empty contents.
        if (o.kind != Kind::Dir) l.sha = sha_of(plan.contents(o));
        m.lines.push_back(l);
        // The root's own slash is dropped before joining, giving /a and not //a.
        for (const Entry& e : o.entries)
            walk(plan.objects[e.object], (path == "/" ? "" : path) + "/" + e.name);
    };
    walk(plan.objects[0], "/");
    return m;
}

namespace {

struct FoundItem {
    ItemHead head;
    std::vector<uint8_t> body;
};

// Works in two passes that share objects: node fills it from the whole tree, then object looks
// keys up in it. An object's items may be spread over several leaves, so nothing can be
// interpreted before the first pass ends.
struct Walker {
    const Image& img;
    Manifest& m;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<FoundItem>> objects;

    void node(uint32_t block, int depth) {
        // Also ends the recursion if child pointers form a cycle.
        if (depth > 8) throw std::runtime_error("tree deeper than the format allows");
        std::vector<uint8_t> buf(img.block_size);
        img.read(block, buf.data());
        BlockHead bh = load<BlockHead>(buf.data(), 0);
        if (bh.level == 1) {
            m.nodes.push_back("leaf " + std::to_string(block));
            for (size_t i = 0; i < bh.item_count; ++i) {
                ItemHead h = load<ItemHead>(buf.data(), sizeof(BlockHead) + i * sizeof(ItemHead));
                // Must come before the body is copied, since the copy uses location and length as
                // iterator offsets into buf.
                if (h.location + h.length > img.block_size)
                    throw std::runtime_error("item outside its leaf in block " + std::to_string(block));
                objects[{h.key.dir_id, h.key.object_id}].push_back(
                    {h, std::vector<uint8_t>(buf.begin() + h.location, buf.begin() + h.location + h.length)});
            }
            return;
        }
        m.nodes.push_back("internal " + std::to_string(bh.level) + " " + std::to_string(block));
        // Child pointers start after the last key, and there is one more child than keys: 3 keys
        // have 4 children, hence the inclusive loop bound.
        size_t dc = sizeof(BlockHead) + bh.item_count * sizeof(Key);
        for (size_t i = 0; i <= bh.item_count; ++i)
            node(load<DiskChild>(buf.data(), dc + i * sizeof(DiskChild)).block, depth + 1);
    }

    void object(uint32_t dir_id, uint32_t id, const std::string& path, int depth) {
        auto it = objects.find({dir_id, id});
        if (it == objects.end()) throw std::runtime_error("name " + path + " leads to no object");
        std::vector<FoundItem>& items = it->second;
        // Stat data has offset 0 and so sorts to the front, with body items following in file
        // order. The stable sort keeps the leaf order where offsets are equal.
        std::stable_sort(items.begin(), items.end(), [](const FoundItem& a, const FoundItem& b) {
            return item_offset(a.head) < item_offset(b.head);
        });
        Line l;
        l.path = path;
        const FoundItem& sd = items.front();
        if (item_type(sd.head) != kStat) throw std::runtime_error("object without stat data at " + path);
        // The item's length tells the two stat data layouts apart; anything but the newer size is
        // read as the old one.
        if (sd.head.length == sizeof(StatData)) {
            StatData s = load<StatData>(sd.body.data(), 0);
            l.mode = s.mode;
            l.links = s.links;
            l.size = s.size;
        } else {
            StatDataOld s = load<StatDataOld>(sd.body.data(), 0);
            l.mode = s.mode;
            l.links = s.links;
            l.size = s.size;
        }
        l.type = type_name(l.mode);
        bool is_dir = (l.mode & 0170000) == 0040000;
        std::vector<uint8_t> data;
        std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>> children;
        for (const FoundItem& f : items) {
            ItemType t = item_type(f.head);
            uint64_t off = item_offset(f.head);
            if (t == kIndirect) {
                std::vector<uint8_t> blk(img.block_size);
                for (size_t p = 0; p + 4 <= f.body.size(); p += 4) {
                    uint32_t b = load<le32>(f.body.data(), p);
                    l.blocks.push_back(b);
                    // Item offsets count from 1. With 4096-byte blocks, the third pointer of an
                    // item at offset 1 has p = 8 and covers bytes from 8192.
                    uint64_t at = off - 1 + (p / 4) * uint64_t(img.block_size);
                    // A pointer past the end of the file is still listed among the blocks, but its
                    // block isn't read.
                    if (at >= l.size) continue;
                    std::fill(blk.begin(), blk.end(), 0);
                    // Block number 0 marks a hole, which contributes the zeros already in blk.
                    if (b) img.read(b, blk.data());
                    if (data.size() < at) data.resize(at, 0);
                    size_t n = std::min<uint64_t>(img.block_size, l.size - at);
                    data.resize(at);
                    data.insert(data.end(), blk.begin(), blk.begin() + n);
                }
            } else if (t == kDirect) {
                uint64_t at = off - 1;
                if (data.size() < at) data.resize(at, 0);
                data.resize(at);
                // An item body may be longer than the data it carries. At offset 4097 in a file of
                // 5001 bytes, only 905 bytes are taken even from a 912-byte body.
                size_t n = std::min<uint64_t>(f.body.size(), l.size > at ? l.size - at : 0);
                data.insert(data.end(), f.body.begin(), f.body.begin() + n);
            } else if (t == kDirectory) {
                uint16_t count = f.head.count_or_free;
                // Entry heads run forward from the start of the body while names are packed
                // backward from its end. Each name therefore stops where the previous one starts,
                // and end carries that boundary along.
                size_t end = f.body.size();
                for (size_t e = 0; e < count; ++e) {
                    DirEntryHead d = load<DirEntryHead>(f.body.data(), e * sizeof(DirEntryHead));
                    std::string name(reinterpret_cast<const char*>(f.body.data()) + d.location,
                                     end - d.location);
                    // Cuts zero padding after the name; a name without padding stays whole.
                    name.resize(std::strlen(name.c_str()));
                    end = d.location;
                    // Offsets 1 and 2 are the entries for the directory itself and its parent.
                    // Following them would recurse without progress.
                    if (d.offset == 1 || d.offset == 2) continue;
                    children.push_back({name, {d.dir_id, d.object_id}});
                }
            }
        }
        if (!is_dir) {
            // Fills a missing end with zeros, so the hash covers exactly the recorded size.
            data.resize(l.size, 0);
            l.sha = sha_of(data);
        }
        m.counters.count(l.mode, l.links, l.size);
        m.lines.push_back(l);
        if (depth > 4096) throw std::runtime_error("directory loop at " + path);
        for (auto& [name, key] : children) {
            // A further name of an object already listed (a hard link) is
            // listed again but the object counts once.
            bool again = listed.count(key) > 0;
            // The snapshot is taken before the recursive call, which counts the object again;
            // restoring it afterwards undoes that while keeping the new line.
            Counters keep = m.counters;
            listed.insert(key);
            object(key.first, key.second, (path == "/" ? "" : path) + "/" + name, depth + 1);
            if (again) m.counters = keep;
        }
    }

    std::set<std::pair<uint32_t, uint32_t>> listed;
};

}  // namespace

Manifest walk_manifest(const Image& img) {
    Manifest m;
    Walker w{img, m, {}, {}};
    Superblock sb = img.sb();
    w.node(sb.root_block, 0);
    // The root has no entry leading to it here, so it is marked as listed by hand before the walk
    // starts.
    w.listed.insert({1, 2});
    w.object(1, 2, "/", 0);
    return m;
}

}  // namespace fixture
