/*
 * Builds a reiserfs tree for a planned set of objects and writes it to an image with the file
 * data, the bitmaps and the superblock. Data blocks are taken first, since the indirect items must
 * hold their numbers. The objects then become pieces sorted by key, the pieces are packed into
 * leaves to suit the asked height, and internal levels are stacked on the leaves up to one root. A
 * single allocator hands out the blocks, and its flags later become the bitmaps and the free
 * count. A requested fault is applied to the nodes and flags in memory just before anything is
 * written.
 */
#include "tools/reiserfs-fixture/builder.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <tuple>

namespace fixture {
using namespace resizer::reiserfs;

namespace {

// One directory entry: its offset within the directory, the key parts of the object it names, and
// the name as stored. In an item it takes 16 bytes of entry head plus the stored name.
struct DirUnit {
    uint32_t offset, dir_id, object_id;
    std::string stored;  // name bytes, padded as the volume's format wants
};

// One item before it is cut to fit leaves: directory items split between
// entries and indirect items between pointers; the others stay whole.
struct Piece {
    ItemType type;
    uint32_t dir_id, object_id;
    // Position within the object, counted from 1 for contents; stat data uses 0 and so sorts
    // before them.
    uint64_t offset;
    bool newer;
    std::vector<uint8_t> bytes;  // stat data, direct item
    std::vector<uint32_t> ptrs;  // indirect item
    std::vector<DirUnit> ents;   // directory item
    // How many parts the piece can be divided into. Stat data and direct items count as one unit,
    // so pack places them whole or not at all.
    size_t units() const { return type == kIndirect ? ptrs.size() : type == kDirectory ? ents.size() : 1; }
    uint32_t unit_size(size_t i) const {
        if (type == kIndirect) return 4;
        if (type == kDirectory) return 16 + static_cast<uint32_t>(ents[i].stored.size());
        return static_cast<uint32_t>(bytes.size());
    }
};

// An item as it goes into a leaf. The location in its head stays unset until leaf_node knows where
// the body lands.
struct Item {
    ItemHead head;
    std::vector<uint8_t> body;
};

using Leaf = std::vector<Item>;

// Makes an item from count units of a piece, starting at unit first. pack calls it again with a
// later start for the rest, and each part gets its own key offset so that the parts stay in key
// order.
Item cut(const Piece& p, size_t first, size_t count, uint32_t block_size) {
    Item it{};
    uint64_t offset = p.offset;
    if (p.type == kIndirect) {
        // Each pointer covers one block: with 4096-byte blocks, a part starting at pointer 1012 of
        // a piece at offset 1 gets 1 + 1012 * 4096 = 4145153.
        offset += uint64_t(first) * block_size;
        it.body.resize(count * 4);
        for (size_t i = 0; i < count; ++i) {
            le32 v;
            v = p.ptrs[first + i];
            store(it.body.data(), i * 4, v);
        }
    } else if (p.type == kDirectory) {
        // A directory item is keyed by the offset of its first entry.
        offset = p.ents[first].offset;
        size_t len = 0;
        for (size_t i = 0; i < count; ++i) len += 16 + p.ents[first + i].stored.size();
        it.body.assign(len, 0);
        // Entry heads run forward from the start and names backward from the end. Two entries with
        // 8-byte names make 48 bytes: the names start at 40 and 32, and the second meets the end
        // of the two heads.
        size_t loc = len;
        for (size_t i = 0; i < count; ++i) {
            const DirUnit& u = p.ents[first + i];
            loc -= u.stored.size();
            std::memcpy(it.body.data() + loc, u.stored.data(), u.stored.size());
            DirEntryHead h;
            h.offset = u.offset;
            h.dir_id = u.dir_id;
            h.object_id = u.object_id;
            h.location = static_cast<uint16_t>(loc);
            h.state = kEntryVisible;
            store(it.body.data(), i * 16, h);
        }
        it.head.count_or_free = static_cast<uint16_t>(count);
    } else {
        it.body = p.bytes;
    }
    it.head.key = make_key(p.dir_id, p.object_id, offset, p.type, p.newer);
    it.head.length = static_cast<uint16_t>(it.body.size());
    // The form follows the piece, not the object, so directory items and link targets are marked
    // as older even when their object is newer.
    it.head.form = p.newer ? 1 : 0;
    return it;
}

// Encodes the object's stat data in the newer or older layout. Both have one field that holds the
// device number for device files and something else otherwise; in the older layout that is the
// block count.
std::vector<uint8_t> stat_data(const Plan& plan, const Object& o) {
    std::vector<uint8_t> b;
    if (o.newer) {
        StatData sd{};
        sd.mode = o.mode;
        sd.links = o.links;
        sd.size = o.size;
        sd.atime = o.time;
        sd.mtime = o.time;
        sd.ctime = o.time;
        bool dev = o.kind == Kind::BlockDev || o.kind == Kind::CharDev;
        sd.blocks = plan.sd_blocks(o);
        sd.rdev_or_generation = dev ? o.rdev : 0;
        b.resize(sizeof sd);
        store(b.data(), 0, sd);
    } else {
        StatDataOld sd{};
        sd.mode = o.mode;
        sd.links = static_cast<uint16_t>(o.links);
        sd.size = static_cast<uint32_t>(o.size);
        sd.atime = o.time;
        sd.mtime = o.time;
        sd.ctime = o.time;
        bool dev = o.kind == Kind::BlockDev || o.kind == Kind::CharDev;
        sd.rdev_or_blocks = dev ? o.rdev : plan.sd_blocks(o);
        // All ones mean that the object has no direct item.
        uint32_t first_direct = 0xFFFFFFFFu;
        // Must agree with the key of the tail in make_pieces: two pointers and 4096-byte blocks
        // give 8193.
        if (o.kind == Kind::File && o.tail) first_direct = o.pointer_count * plan.block_size + 1;
        if (o.kind == Kind::Symlink || o.kind == Kind::Dir) first_direct = 1;
        sd.first_direct_byte = first_direct;
        b.resize(sizeof sd);
        store(b.data(), 0, sd);
    }
    return b;
}

// Turns each object into its stat data and, depending on the kind, a directory, indirect or direct
// piece. The objects' data_blocks must be filled in beforehand, as the indirect piece copies them.
std::vector<Piece> make_pieces(const Plan& plan) {
    std::vector<Piece> pieces;
    const uint32_t bs = plan.block_size;
    for (const Object& o : plan.objects) {
        pieces.push_back({kStat, o.dir_id, o.id, 0, o.newer, stat_data(plan, o), {}, {}});
        if (o.kind == Kind::Dir) {
            // Directory items keep the older key form on both formats.
            Piece d{kDirectory, o.dir_id, o.id, 1, false, {}, {}, {}};
            auto stored = [&](const std::string& n) {
                std::string s = n;
                // Pads the name with zeros up to the length the plan sets for it.
                s.resize(plan.name_length(n), '\0');
                return s;
            };
            // Looked up for each directory, so the parent index must be valid even for object 2,
            // whose ".." entry does not use it.
            const Object& parent = plan.objects[o.parent];
            d.ents.push_back({1, o.dir_id, o.id, stored(".")});
            if (o.id == 2)
                d.ents.push_back({2, 0, 1, stored("..")});
            else
                d.ents.push_back({2, parent.dir_id, parent.id, stored("..")});
            // Entries are taken in plan order and not sorted here. They must come in rising offset
            // order, because a split item takes its key from its first entry.
            for (const Entry& e : o.entries) {
                const Object& c = plan.objects[e.object];
                d.ents.push_back({e.offset, c.dir_id, c.id, stored(e.name)});
            }
            pieces.push_back(std::move(d));
        } else if (o.kind == Kind::File) {
            if (o.pointer_count)
                pieces.push_back({kIndirect, o.dir_id, o.id, 1, o.newer, {}, o.data_blocks, {}});
            if (o.tail) {
                // The tail starts after the full blocks: a file of 8292 bytes with two 4096-byte
                // pointers has 100 tail bytes from position 8192, keyed 8193. The size must not be
                // below that start, or the subtraction wraps.
                uint64_t at = uint64_t(o.pointer_count) * bs;
                std::vector<uint8_t> tail(o.size - at);
                content_bytes(o.seed, at, tail.data(), tail.size());
                pieces.push_back({kDirect, o.dir_id, o.id, at + 1, o.newer, std::move(tail), {}, {}});
            }
        } else if (o.kind == Kind::Symlink) {
            // Link targets keep the older key form on both formats.
            pieces.push_back({kDirect, o.dir_id, o.id, 1, false, {o.target.begin(), o.target.end()}, {}, {}});
        }
    }
    auto key = [](const Piece& p) {
        return std::make_tuple(p.dir_id, p.object_id, p.offset, uint32_t(p.type));
    };
    // The tree is searched by key, so leaves must be filled in this order: directory id, object
    // id, offset, then type.
    std::sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) { return key(a) < key(b); });
    return pieces;
}

// Fills leaves up to `cap` bytes of item heads and bodies each.
std::vector<Leaf> pack(const std::vector<Piece>& pieces, uint32_t cap, uint32_t block_size) {
    // What a leaf can hold once its block head is taken off.
    const uint32_t room_max = block_size - sizeof(BlockHead);
    std::vector<Leaf> leaves(1);
    uint32_t used = 0;
    auto next_leaf = [&] {
        leaves.emplace_back();
        used = 0;
    };
    for (const Piece& p : pieces) {
        size_t first = 0, left = p.units();
        while (left) {
            // The cap applies only once a leaf holds an item. The first may use the whole leaf, so
            // an item larger than the cap still finds a place.
            uint32_t limit = leaves.back().empty() ? room_max : cap;
            // Also keeps the unsigned subtraction below from wrapping when the first item has
            // already gone past the cap.
            if (used + sizeof(ItemHead) >= limit) {
                next_leaf();
                continue;
            }
            uint32_t room = limit - used - sizeof(ItemHead);
            size_t n = 0;
            uint32_t len = 0;
            if (p.type == kIndirect || p.type == kDirectory) {
                while (n < left && len + p.unit_size(first + n) <= room) len += p.unit_size(first + n++);
                // "." and ".." never part: a directory's first item holds both.
                if (p.type == kDirectory && first == 0 && n == 1 && left > 1) {
                    // Zero units send the whole directory piece on to the next leaf.
                    n = 0;
                    len = 0;
                }
            } else if (p.unit_size(0) <= room) {
                n = 1;
                len = p.unit_size(0);
            }
            if (n == 0) {
                // A fresh leaf would offer no more room than this empty one, so without the throw
                // the loop would never end.
                if (leaves.back().empty()) throw std::runtime_error("an item does not fit in a leaf");
                next_leaf();
                continue;
            }
            leaves.back().push_back(cut(p, first, n, block_size));
            used += sizeof(ItemHead) + len;
            // Units left over go round again; the unit that did not fit now opens the next leaf.
            first += n;
            left -= n;
        }
    }
    return leaves;
}

// Hands out free blocks in the order the scatter setting asks for and records them in used_. It
// keeps a reference to the image, which must outlive it.
class Allocator {
public:
    Allocator(const Image& img, Scatter scatter, uint64_t seed)
        : img_(img), scatter_(scatter), used_(img.blocks, false) {
        // The blocks before the data area and all bitmap blocks are marked first, so take can
        // never return them.
        for (uint32_t b = 0; b < img.first_data && b < img.blocks; ++b) used_[b] = true;
        for (uint32_t k = 0; k < img.bitmap_count; ++k) used_[img.bitmap_block(k)] = true;
        cursor_ = img.first_data;
        if (scatter == Scatter::Random) {
            for (uint32_t b = img.first_data; b < img.blocks; ++b)
                if (!used_[b]) pool_.push_back(b);
            // A shuffle driven by the seed alone, so the same seed and volume give the same block
            // order. The swap index uses the high bits of s, since the low bits of such a
            // generator repeat quickly.
            uint64_t s = seed ^ 0xA5A5A5A5u;
            for (size_t i = pool_.size(); i > 1; --i) {
                s = s * 6364136223846793005ull + 1442695040888963407ull;
                std::swap(pool_[i - 1], pool_[(s >> 33) % i]);
            }
        }
    }

    // Returns a block marked as used, or throws when none is left. Random order pops the shuffled
    // pool; the other settings move a cursor through the volume.
    uint32_t take() {
        if (scatter_ == Scatter::Random) {
            if (pool_.empty()) throw std::runtime_error("volume full");
            uint32_t b = pool_.back();
            pool_.pop_back();
            used_[b] = true;
            return b;
        }
        // With Half and data from block 100, the first round gives 100, 102, 104 and so on, and
        // the second 101, 103. Two passes are enough, as the second starts from the first data
        // block and meets any free one.
        for (int pass = 0; pass < 2; ++pass) {
            while (cursor_ < img_.blocks && used_[cursor_]) ++cursor_;
            if (cursor_ < img_.blocks) {
                uint32_t b = cursor_;
                used_[b] = true;
                cursor_ += scatter_ == Scatter::Half ? 2 : 1;
                return b;
            }
            cursor_ = img_.first_data;  // the skipped blocks are taken on a second round
        }
        throw std::runtime_error("volume full");
    }

    // Gives out the live flags, not a copy, so a fault that changes them reaches the bitmaps.
    std::vector<bool>& used() { return used_; }

private:
    const Image& img_;
    Scatter scatter_;
    std::vector<bool> used_;
    uint32_t cursor_;
    std::vector<uint32_t> pool_;
};

// A tree block in memory. The block number is filled in after the node is built, and first_key is
// the smallest key below it, which the parent needs as a separator.
struct Node {
    uint32_t block = 0;
    uint16_t level = 1;
    std::vector<uint8_t> buf;
    Key first_key{};
};

// Lays out a leaf with item heads forward from the block head and bodies backward from the end of
// the block. The leaf must hold at least one item, since its first key is taken.
Node leaf_node(const Leaf& leaf, uint32_t block_size) {
    Node n;
    n.buf.assign(block_size, 0);
    uint32_t loc = block_size, used = 0;
    for (size_t i = 0; i < leaf.size(); ++i) {
        ItemHead h = leaf[i].head;
        // With 4096-byte blocks, bodies of 44 and 48 bytes land at 4052 and 4004.
        loc -= h.length;
        h.location = static_cast<uint16_t>(loc);
        std::memcpy(n.buf.data() + loc, leaf[i].body.data(), leaf[i].body.size());
        store(n.buf.data(), sizeof(BlockHead) + i * sizeof(ItemHead), h);
        used += sizeof(ItemHead) + h.length;
    }
    BlockHead bh{};
    bh.level = 1;
    bh.item_count = static_cast<uint16_t>(leaf.size());
    bh.free_space = static_cast<uint16_t>(block_size - sizeof(BlockHead) - used);
    store(n.buf.data(), 0, bh);
    n.first_key = leaf.front().head.key;
    return n;
}

// Builds a node over count neighbouring children starting at first. The children must already have
// their block numbers and finished heads, because both are copied from here.
Node internal_node(const std::vector<Node>& children, size_t first, size_t count, uint16_t level,
                   uint32_t block_size) {
    Node n;
    n.level = level;
    n.buf.assign(block_size, 0);
    BlockHead bh{};
    bh.level = level;
    // Keys only separate children, so there is one fewer than there are children.
    bh.item_count = static_cast<uint16_t>(count - 1);
    bh.free_space = static_cast<uint16_t>(block_size - sizeof(BlockHead) - (count - 1) * sizeof(Key) -
                                          count * sizeof(DiskChild));
    store(n.buf.data(), 0, bh);
    // Each key is the first key of the child to its right; the leftmost child's key is passed up
    // through first_key instead.
    for (size_t i = 1; i < count; ++i)
        store(n.buf.data(), sizeof(BlockHead) + (i - 1) * sizeof(Key), children[first + i].first_key);
    // The child pointers start right behind the last key.
    size_t at = sizeof(BlockHead) + (count - 1) * sizeof(Key);
    for (size_t i = 0; i < count; ++i) {
        const Node& c = children[first + i];
        DiskChild dc{};
        dc.block = c.block;
        // The bytes in use without the block head, worked out from the child's own free space, so
        // it serves leaves and internal nodes alike.
        dc.size = static_cast<uint16_t>(block_size - sizeof(BlockHead) -
                                        load<BlockHead>(c.buf.data(), 0).free_space);
        store(n.buf.data(), at + i * sizeof(DiskChild), dc);
    }
    n.first_key = children[first].first_key;
    return n;
}

// The first child needs a pointer only, each further one a key as well. With reiserfs's 24-byte
// block head, 16-byte keys and 8-byte pointers, a 4096-byte block holds (4096 - 24 - 8) / 24 + 1 =
// 170.
constexpr uint32_t max_children(uint32_t block_size) {
    return (block_size - sizeof(BlockHead) - sizeof(DiskChild)) / (sizeof(Key) + sizeof(DiskChild)) + 1;
}

// Leaves for a tree of exactly `height` levels (the root's level plus one).
std::vector<Leaf> leaves_for_height(const std::vector<Piece>& pieces, uint32_t height, uint32_t block_size) {
    const uint32_t room_max = block_size - sizeof(BlockHead);
    // Full leaves give the smallest number of them; more can be had only by packing less tightly.
    std::vector<Leaf> leaves = pack(pieces, room_max, block_size);
    if (height < 2) throw std::runtime_error("height must be at least 2");
    // At this height the single leaf is itself the root.
    if (height == 2) {
        if (leaves.size() != 1) throw std::runtime_error("the tree needs more than one leaf: raise --height");
        return leaves;
    }
    // Bounds on the leaf count: full nodes at every internal level against two children per node.
    // Height 4 with 4096-byte blocks allows 4 to 28900 leaves. The upper bound is a double so that
    // large heights do not overflow.
    double most = 1;
    uint64_t least = 1;
    for (uint32_t i = 2; i < height; ++i) {
        most *= max_children(block_size);
        least *= 2;
    }
    if (leaves.size() > most) throw std::runtime_error("too many leaves for that height: raise --height");
    uint64_t total = 0;
    for (const Leaf& l : leaves)
        for (const Item& it : l) total += sizeof(ItemHead) + it.body.size();
    // Starts from the average size per leaf and lowers the cap by a tenth each round: 1200 bytes
    // over 4 leaves try 300, then 270, then 243.
    uint64_t cap = total / least;
    while (leaves.size() < least) {
        // Below this a leaf would have room for little more than an item head, so the loop gives
        // up.
        if (cap < sizeof(ItemHead) + 8)
            throw std::runtime_error("too few items for that height: add files or lower --height");
        leaves = pack(pieces, static_cast<uint32_t>(std::min<uint64_t>(cap, room_max)), block_size);
        cap = cap * 9 / 10;
    }
    return leaves;
}

// The lowest bit of a byte stands for the lowest block: bit 10 sets 0x04 in byte 1.
void set_bit(std::vector<uint8_t>& buf, uint32_t bit) { buf[bit / 8] |= uint8_t(1u << (bit % 8)); }

ItemHead head_at(const Node& n, size_t i) {
    return load<ItemHead>(n.buf.data(), sizeof(BlockHead) + i * sizeof(ItemHead));
}
void put_head(Node& n, size_t i, const ItemHead& h) {
    store(n.buf.data(), sizeof(BlockHead) + i * sizeof(ItemHead), h);
}

// The first non-zero indirect pointer: its leaf and its byte offset in the leaf.
bool find_pointer(std::vector<Node>& leaves, Node*& leaf, size_t& at) {
    for (Node& n : leaves) {
        BlockHead bh = load<BlockHead>(n.buf.data(), 0);
        for (size_t i = 0; i < bh.item_count; ++i) {
            ItemHead h = head_at(n, i);
            // Only indirect items hold block pointers; a zero among them is a hole and is passed
            // over.
            if (item_type(h) != kIndirect) continue;
            for (size_t p = 0; p < h.length; p += 4)
                if (load<le32>(n.buf.data(), h.location + p) != 0) {
                    // Points into the caller's vector, so it holds only while that vector is not
                    // resized.
                    leaf = &n;
                    at = h.location + p;
                    return true;
                }
        }
    }
    return false;
}

// Damages a correct tree in one named way, for the tests of checkers.
void apply_fault(Image& img, const std::string& fault, std::vector<Node>& leaves,
                 std::vector<Node>& internals, std::vector<bool>& used, uint32_t root) {
    if (fault.empty()) return;
    const uint32_t bs = img.block_size;
    Node* leaf = nullptr;
    size_t at = 0;
    le32 v;
    // Sets leaf and at for the faults that change a pointer, and throws when the tree has none.
    auto need_pointer = [&] {
        if (!find_pointer(leaves, leaf, at))
            throw std::runtime_error("fault " + fault + " needs a file with data blocks");
    };
    if (fault == "shared-child") {
        if (internals.empty()) throw std::runtime_error("fault shared-child needs --height 3 or more");
        // The first internal node stands directly above the leaves. Its second child pointer is
        // overwritten with its first, while the key between them stays.
        Node& n = internals.front();
        size_t keys = load<BlockHead>(n.buf.data(), 0).item_count;
        size_t dc = sizeof(BlockHead) + keys * sizeof(Key);
        store(n.buf.data(), dc + sizeof(DiskChild), load<DiskChild>(n.buf.data(), dc));
    } else if (fault == "node-as-data") {
        need_pointer();
        // A file's pointer now names the first leaf, so one block is both tree node and file data.
        v = leaves.front().block;
        store(leaf->buf.data(), at, v);
    } else if (fault == "level6") {
        BlockHead bh = load<BlockHead>(leaves.back().buf.data(), 0);
        // A leaf's level is 1, so the head now contradicts the node's place in the tree.
        bh.level = 6;
        store(leaves.back().buf.data(), 0, bh);
    } else if (fault == "item-count") {
        BlockHead bh = load<BlockHead>(leaves.front().buf.data(), 0);
        // One more than the item heads that could fit even if the block held nothing else.
        bh.item_count = static_cast<uint16_t>((bs - sizeof(BlockHead)) / sizeof(ItemHead) + 1);
        store(leaves.front().buf.data(), 0, bh);
    } else if (fault == "overlap") {
        Node& n = leaves.front();
        ItemHead a = head_at(n, 0), b = head_at(n, 1);
        // The second body normally ends where the first begins. Starting one byte before the
        // first, it runs into it: 4051 against 4052.
        b.location = static_cast<uint16_t>(a.location - 1);
        put_head(n, 1, b);
    } else if (fault == "short-sd") {
        Node& n = leaves.front();
        ItemHead h = head_at(n, 0);
        // The first item in key order is stat data. It now claims the newer form with 32 bytes,
        // fewer than the newer layout takes.
        h.form = 1;
        h.length = 32;
        put_head(n, 0, h);
    } else if (fault == "low-pointer") {
        need_pointer();
        // The last block before the data area, which no file may point to.
        v = img.first_data - 1;
        store(leaf->buf.data(), at, v);
    } else if (fault == "orphan-block") {
        uint32_t b = img.blocks;
        // Looks from the end of the volume for a free block, which is then marked used although
        // nothing refers to it.
        while (b-- > img.first_data)
            if (!used[b]) break;
        used[b] = true;
    } else if (fault == "free-pointer") {
        need_pointer();
        // The file still points to the block, but the bitmap will show it as free.
        used[load<le32>(leaf->buf.data(), at)] = false;
    } else if (fault == "reserved-bit") {
        used[img.sb_block + 5] = false;
    } else if (fault == "root-bit") {
        // The superblock still names the root, but the bitmap will show its block as free.
        used[root] = false;
    } else {
        throw std::runtime_error("unknown fault " + fault);
    }
}

}  // namespace

void build_tree(Image& img, Plan& plan, const BuildOptions& opt) {
    const uint32_t bs = img.block_size;
    Allocator alloc(img, opt.scatter, opt.seed);

    // A hole keeps pointer 0 and takes no block, so 0 can never mean a real data block here.
    for (Object& o : plan.objects) {
        o.data_blocks.assign(o.pointer_count, 0);
        for (uint32_t k = 0; k < o.pointer_count; ++k)
            if (!o.hole[k]) o.data_blocks[k] = alloc.take();
    }
    std::vector<Piece> pieces = make_pieces(plan);
    std::vector<Leaf> leaves = leaves_for_height(pieces, opt.height, bs);

    std::vector<Node> leaf_nodes;
    for (const Leaf& l : leaves) {
        leaf_nodes.push_back(leaf_node(l, bs));
        // Numbered now, because the level above copies the block numbers of its children.
        leaf_nodes.back().block = alloc.take();
    }

    // Internal levels: an even spread of children, at least two per node,
    // with the number of nodes per level chosen so that the last level is one root.
    std::vector<Node> internals;
    std::vector<Node> level = leaf_nodes;
    // Height 2 gives no internal levels, and the only leaf becomes the root.
    uint32_t levels = opt.height - 2;
    for (uint32_t l = 0; l < levels; ++l) {
        size_t n = level.size();
        uint32_t remaining = levels - l;
        size_t fan = 2;
        // Finds the smallest fan whose power over the remaining levels covers all nodes. For 10
        // nodes and two levels, 3 * 3 = 9 is too few, so the fan is 4.
        while (true) {
            double reach = 1;
            for (uint32_t i = 0; i < remaining; ++i) reach *= fan;
            if (reach >= n) break;
            ++fan;
        }
        // Rounded up: 10 nodes with fan 4 need 3 parents, which get 4, 3 and 3 children.
        size_t m = (n + fan - 1) / fan;
        // Raises the number when the fan is more than one block can hold.
        m = std::max<size_t>(m, (n + max_children(bs) - 1) / max_children(bs));
        m = std::min<size_t>(m, n / 2);
        if (remaining == 1) m = 1;
        std::vector<Node> up;
        size_t first = 0;
        for (size_t g = 0; g < m; ++g) {
            size_t count = n / m + (g < n % m ? 1 : 0);
            // Leaves are level 1, so the first internal level is 2.
            up.push_back(internal_node(level, first, count, static_cast<uint16_t>(l + 2), bs));
            up.back().block = alloc.take();
            first += count;
        }
        // Copied before the move below empties up; lower levels come first in internals.
        internals.insert(internals.end(), up.begin(), up.end());
        level = std::move(up);
    }
    uint32_t root = level.front().block;

    // Has to run before the writes and the bitmap pass, or changed nodes and flags would not reach
    // the image.
    apply_fault(img, opt.fault, leaf_nodes, internals, alloc.used(), root);

    for (const Node& n : leaf_nodes) img.write(n.block, n.buf.data());
    for (const Node& n : internals) img.write(n.block, n.buf.data());

    std::vector<uint8_t> data(bs);
    for (const Object& o : plan.objects)
        for (uint32_t k = 0; k < o.pointer_count; ++k) {
            // Placement follows the plan, not the indirect items, so a pointer changed by a fault
            // does not move the data.
            if (!o.data_blocks[k]) continue;
            uint64_t at = uint64_t(k) * bs;
            std::fill(data.begin(), data.end(), 0);
            // The last block may be partly filled: for 5000 bytes in 4096-byte blocks, block 1
            // gets 904 bytes and zeros after them.
            content_bytes(o.seed, at, data.data(), std::min<uint64_t>(bs, o.size - at));
            img.write(o.data_blocks[k], data.data());
        }

    uint32_t used_count = 0;
    std::vector<bool>& used = alloc.used();
    for (uint32_t k = 0; k < img.bitmap_count; ++k) {
        std::vector<uint8_t> bm(bs, 0);
        uint32_t base = k * img.bits_per_bitmap;
        for (uint32_t i = 0; i < img.bits_per_bitmap; ++i) {
            uint32_t b = base + i;
            // Bits past the end of the volume are set so that they never look free, but they are
            // not counted. With 40000 blocks and 32768 bits per bitmap, that is bit 7232 onward in
            // the second one.
            if (b >= img.blocks || used[b]) set_bit(bm, i);
            if (b < img.blocks && used[b]) ++used_count;
        }
        img.write(img.bitmap_block(k), bm.data());
    }

    Superblock sb = img.sb();
    // Counted from the same flags as the bitmaps, so the two agree even after a fault that changed
    // a flag.
    sb.free_blocks = img.blocks - used_count;
    sb.root_block = root;
    sb.tree_height = static_cast<uint16_t>(opt.height);
    // The object id map holds two numbers, 1 and next_oid: the ids from 1 up to, but not
    // including, next_oid are in use.
    sb.oid_cur = 2;
    img.set_sb(sb);
    le32 lo, hi;
    lo = 1;
    hi = plan.next_oid;
    store(img.sb_buf.data(), img.sb_offset + img.oid_map_offset(), lo);
    store(img.sb_buf.data(), img.sb_offset + img.oid_map_offset() + 4, hi);
    img.save_superblock();
}

}  // namespace fixture
