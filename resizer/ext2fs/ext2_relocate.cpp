// Relocation of a checked ext2 or ext3 volume into the layout a destination
// processor planned: copy, move, grow, shrink and the ext2/ext3 conversion.
// Used blocks stay where the new layout has data positions and otherwise move,
// in order, to the lowest free data positions; inodes move with whole table
// blocks. The passes read every position before anything overwrites it.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "resizer/ext2fs/ext2_messages.h"
#include "resizer/ext2fs/ext2_relocation.h"
#include "resizer/ext2fs/fs_ext2.h"
#include "resizer/library/error.h"

namespace resizer {

using namespace ext2;

namespace {
constexpr uint32_t kNone = BlockSet::kNone;
constexpr uint32_t kMinBuffer = 0x2008;
constexpr uint32_t kFlagsDroppedWithJournal = 0x10 | 0x40;

RelocationFigures g_figures;
uint32_t g_buffer_limit = 0;

// A zeroed buffer from calloc: memory the system hands out zeroed is not
// filled again, so pages a relocation never uses are never touched.
std::unique_ptr<uint8_t, decltype(&std::free)> ZeroedBuffer(size_t bytes) {
    auto* p = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!p) throw std::bad_alloc();
    return {p, &std::free};
}

uint32_t RelocationBuffer() {
    uint32_t bytes = GetCopyBufferSize();
    if (g_buffer_limit) bytes = std::min(bytes, g_buffer_limit);
    return std::max(bytes, kMinBuffer);
}

// Directory-entry type codes of inode types.
uint8_t EntryType(uint16_t type) {
    switch (type) {
    case kTypeRegular: return 1;
    case kTypeDir: return 2;
    case kTypeCharDev: return 3;
    case kTypeBlockDev: return 4;
    case kTypeFifo: return 5;
    case kTypeSocket: return 6;
    case kTypeSymlink: return 7;
    default: return 0;
    }
}

// Block a_block of a and block b_block of b are the same sectors of one drive.
bool SamePlace(const FSProcessor& a, uint32_t a_block, const FSProcessor& b, uint32_t b_block) {
    return a.drive && a.drive == b.drive && a.block == b.block &&
           uint64_t(a.start) + uint64_t(a_block) * a.block == uint64_t(b.start) + uint64_t(b_block) * b.block;
}

// Writes the listed destination blocks from buffer, except those whose bytes
// the drive already holds (unchanged[i]): a grow or a move in place keeps
// most tables, directories and indirect blocks as they are, and rewriting
// them would cost more than the rest of the run. A block left out counts as
// written, so that the progress is the same. to and buffer are compacted.
void WriteChangedBlocks(FSProcessor& dst, uint32_t* to, uint32_t count, uint8_t* buffer,
                        const std::vector<bool>& unchanged, uint32_t block_size) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (unchanged[i]) {
            dst.sectors_written += dst.block;
            continue;
        }
        if (kept != i) {
            to[kept] = to[i];
            std::memmove(buffer + size_t(kept) * block_size, buffer + size_t(i) * block_size, block_size);
        }
        ++kept;
    }
    dst.TransferBlockList(dst, &FSProcessor::WriteSectors, to, kept, static_cast<const void*>(buffer));
}

bool SameRange(const FSProcessor& a, const FSProcessor& b) {
    if (!a.drive || a.drive != b.drive) return false;
    const uint64_t a_end = uint64_t(a.start) + a.fs_size, b_end = uint64_t(b.start) + b.fs_size;
    return a.start < b_end && b.start < a_end;
}
}  // namespace

RelocationFigures ext2::LastRelocationFigures() { return g_figures; }
void ext2::SetRelocationBufferLimit(uint32_t bytes) { g_buffer_limit = bytes; }

void Ext2fsProcessor::Copy(FSProcessor& source) {
    auto* ext2_source = dynamic_cast<Ext2fsProcessor*>(&source);
    if (!ext2_source) Throw(msg::ResizeImpossible);
    ext2_source->Relocate(*this);
}

bool Ext2fsProcessor::SourceInodeUsed(uint32_t index) const {
    return index < ReservedInodes || InodeBitmap.Test(index);
}

void Ext2fsProcessor::DropJournalBlocks(uint32_t level, const uint32_t* pointers, uint32_t count) {
    std::vector<uint8_t> data;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t b = pointers[i];
        if (b == 0) continue;
        if (JournalTotalBlocks == 0) Throw(msg::TooManyJournalBlocks);
        --JournalTotalBlocks;
        if (b >= blocks) Throw(msg::InvalidJournalBlock);
        if (level == 0) {
            if (!BlockBitmap.Test(b) || BlockBitmap2.Test(b)) Throw(msg::InvalidJournalBlock);
            BlockBitmap.Clear(b);
            continue;
        }
        if (BlockBitmap.Test(b) || !BlockBitmap2.Test(b)) Throw(msg::InvalidJournalBlock);
        BlockBitmap2.Clear(b);
        data.resize(BlockSize());
        ReadBlocks(b, 1, data.data());
        std::vector<uint32_t> next(PointersPerBlock);
        for (uint32_t k = 0; k < PointersPerBlock; ++k) next[k] = le32(data.data() + 4 * k);
        DropJournalBlocks(level - 1, next.data(), PointersPerBlock);
    }
}

void Ext2fsProcessor::RemoveFixedMetadata() {
    BlockBitmap.SetRange(0, FirstDataBlock, false);
    for (uint32_t g = 0; g < GroupCount; ++g) {
        const GroupDesc d = GroupDescriptor(g);
        if (HasSuperblockCopy(g)) {
            const uint32_t first = GroupFirstBlock(g);
            BlockBitmap.SetRange(first, std::min(first + DescBlocks + 1, blocks), false);
        }
        BlockBitmap.Clear(d.block_bitmap.get());
        BlockBitmap.Clear(d.inode_bitmap.get());
        const uint32_t table = d.inode_table.get();
        BlockBitmap.SetRange(table, std::min(table + InodeTableBlocks, blocks), false);
    }
}

void Ext2fsProcessor::BuildRelocationSets(Ext2fsProcessor& dst) {
    Relocation& r = *Reloc;
    // Source: file blocks, and table blocks holding used inodes.
    for (uint32_t b = 0; b < blocks; ++b)
        if (BlockBitmap.Test(b) || BlockBitmap2.Test(b)) r.SU.Add(b + r.src_shift);
    const uint32_t table_blocks = GroupCount * InodeTableBlocks;
    for (uint32_t o = ReservedInodeBlocks; o < table_blocks; ++o)
        if (count_bits(InodeBitmap.data(), o * InodesPerBlock, (o + 1) * InodesPerBlock) != 0)
            r.ST.Add(InodeTableBlock(o) + r.src_shift);
    // Destination: data and table positions of the new layout.
    for (uint32_t g = 0; g < dst.GroupCount; ++g) {
        const uint32_t table = dst.NewBlockBitmapBlock(g) + 2;
        const uint32_t data = table + dst.InodeTableBlocks;
        if (data < dst.GroupEnd(g)) r.DD.AddRange(data + r.dst_shift, dst.GroupEnd(g) + r.dst_shift);
        for (uint32_t k = 0; k < dst.InodeTableBlocks; ++k)
            if (g * dst.InodeTableBlocks + k >= ReservedInodeBlocks) r.DT.Add(table + k + r.dst_shift);
    }
    r.SU.Seal();
    r.ST.Seal();
    r.DD.Seal();
    r.DT.Seal();
    // The derived sets in one pass over the four, a word of positions at a
    // time.
    auto add_bits = [](BlockSet& set, uint32_t w, uint32_t bits) {
        for (; bits != 0; bits &= bits - 1) set.Add(w * 32 + uint32_t(std::countr_zero(bits)));
    };
    const uint32_t words = uint32_t((uint64_t(r.SU.Positions()) + 31) / 32);
    for (uint32_t w = 0; w < words; ++w) {
        const uint32_t su = r.SU.Word(w), st = r.ST.Word(w), dd = r.DD.Word(w), dt = r.DT.Word(w);
        if ((su | st | dd | dt) == 0) continue;
        add_bits(r.DI, w, su & dt);
        add_bits(r.DU, w, su & ~dt & ~dd);
        add_bits(r.TT, w, st & dt);
        add_bits(r.TD, w, st & ~dt & dd);
        add_bits(r.TO, w, st & ~dt & ~dd);
        add_bits(r.FD, w, dd & ~su & ~st);
        add_bits(r.FT, w, dt & ~su & ~st);
    }
    for (BlockSet* s : {&r.DI, &r.DU, &r.TT, &r.TD, &r.TO, &r.FD, &r.FT}) s->Seal();
    r.m = std::min(r.DI.Size(), r.FD.Size());
    // The blocks that move take the free data positions in order, then the
    // data positions of used table blocks: those before the first position
    // left over are taken.
    const uint64_t moving = uint64_t(r.DI.Size()) + r.DU.Size() + PeerJournalBlocks;
    r.fd_taken_end = moving >= r.FD.Size() ? BlockSet::kNone : r.FD.Select(uint32_t(moving));
    r.td_taken_end = moving <= r.FD.Size()
                         ? 0
                         : r.TD.Select(uint32_t(std::min<uint64_t>(moving - r.FD.Size(), BlockSet::kNone)));
    g_figures = {r.SU.Size(), r.DI.Size(), r.DU.Size(), r.TD.Size(), r.FD.Size(), r.FT.Size(), r.m};
}

void Ext2fsProcessor::NumberInodes(Ext2fsProcessor& dst) {
    Relocation& r = *Reloc;
    const uint32_t table_blocks = GroupCount * InodeTableBlocks;
    r.src_ord_to_int.assign(table_blocks, kNone);
    for (uint32_t o = 0; o < ReservedInodeBlocks; ++o) r.int_to_src_ord.push_back(o);
    // Source block positions back to ordinals.
    auto ordinal_of = [&](uint32_t p) {
        const uint32_t b = p - r.src_shift;
        const uint32_t g = (b - FirstDataBlock) / BlocksPerGroup;
        for (uint32_t h : {g, g ? g - 1 : g, g + 1 < GroupCount ? g + 1 : g}) {
            const uint32_t t = GroupDescriptor(h).inode_table.get();
            if (b >= t && b < t + InodeTableBlocks) return h * InodeTableBlocks + (b - t);
        }
        // Tables are not always in their own group: search them all.
        for (uint32_t h = 0; h < GroupCount; ++h) {
            const uint32_t t = GroupDescriptor(h).inode_table.get();
            if (b >= t && b < t + InodeTableBlocks) return h * InodeTableBlocks + (b - t);
        }
        Throw(msg::InvalidInodeInInt2Src);
    };
    for (const BlockSet* s : {&r.TT, &r.TD, &r.TO})
        for (uint32_t k = 0, p; (p = s->Select(k)) != kNone; ++k) r.int_to_src_ord.push_back(ordinal_of(p));
    for (uint32_t n = 0; n < r.int_to_src_ord.size(); ++n) r.src_ord_to_int[r.int_to_src_ord[n]] = n;

    // Destination positions of internal blocks.
    const uint32_t dst_tables = dst.GroupCount * dst.InodeTableBlocks;
    r.int_to_dst_ord.assign(dst_tables, kNone);
    r.dst_ord_to_int.assign(dst_tables, kNone);
    auto dst_ordinal = [&](uint32_t p) {
        const uint32_t b = p - r.dst_shift;
        const uint32_t g = (b - dst.FirstDataBlock) / dst.BlocksPerGroup;
        return g * dst.InodeTableBlocks + (b - (dst.NewBlockBitmapBlock(g) + 2));
    };
    const uint32_t R = ReservedInodeBlocks;
    for (uint32_t o = 0; o < R && o < dst_tables; ++o) r.int_to_dst_ord[o] = r.dst_ord_to_int[o] = o;
    const uint32_t tt = r.TT.Size(), di = r.DI.Size();
    for (uint32_t t = 0; R + t < dst_tables; ++t) {
        uint32_t p;
        if (t < tt)
            p = r.TT.Select(t);
        else if (t < tt + di)
            p = r.DI.Select((t - tt + r.m) % di);
        else
            p = r.FT.Select(t - tt - di);
        if (p == kNone) Throw(msg::InvalidCalculatedInode);
        const uint32_t o = dst_ordinal(p);
        r.int_to_dst_ord[R + t] = o;
        r.dst_ord_to_int[o] = R + t;
    }

    // Inodes beyond the destination take the lowest free internal slots.
    const uint32_t ipb = InodesPerBlock;
    const uint64_t numbered = uint64_t(r.int_to_src_ord.size()) * ipb;
    auto used = [&](uint64_t n) { return n < numbered && SourceInodeUsed(InodeInt2Src(uint32_t(n))); };
    for (uint64_t n = dst.InodeCount; n < numbered; ++n)
        if (used(n)) r.moved_from.push_back(uint32_t(n));
    uint64_t slot = 0;
    for (size_t k = 0; k < r.moved_from.size(); ++k, ++slot) {
        while (used(slot)) ++slot;
        if (slot >= dst.InodeCount) Throw(msg::NoSlotForMovedInode);
        r.moved_to.push_back(uint32_t(slot));
    }
    while (used(slot)) ++slot;
    r.first_unfilled_slot = uint32_t(std::min<uint64_t>(slot, 0xFFFFFFFF));
}

uint32_t Ext2fsProcessor::RemapBlock(uint32_t b) const {
    const Relocation& r = *Reloc;
    if (b == 0 || b >= blocks) Throw(msg::InvalidBlockInRemap);
    const uint32_t p = b + r.src_shift;
    if (!r.SU.Has(p)) Throw(msg::FreeBlockInRemap);
    if (r.DD.Has(p)) return p - r.dst_shift;
    const uint32_t k = r.DT.Has(p) ? r.DI.Rank(p) : r.DI.Size() + r.DU.Rank(p);
    const uint32_t target = k < r.FD.Size() ? r.FD.Select(k) : r.TD.Select(k - r.FD.Size());
    if (target == kNone) Throw(msg::InvalidBlockAfterRemap);
    return target - r.dst_shift;
}

uint32_t Ext2fsProcessor::InodeSrc2Int(uint32_t i) const {
    const Relocation& r = *Reloc;
    if (i >= InodeCount) Throw(msg::InvalidInodeInSrc2Int);
    if (!SourceInodeUsed(i)) Throw(msg::FreeInodeInSrc2Int);
    const uint32_t o = i / InodesPerBlock;
    if (o < ReservedInodeBlocks) return i;
    const uint32_t n = r.src_ord_to_int[o];
    if (n == kNone) Throw(msg::InvalidInodeInSrc2Int);
    return n * InodesPerBlock + i % InodesPerBlock;
}

uint32_t Ext2fsProcessor::InodeInt2Src(uint32_t n) const {
    const Relocation& r = *Reloc;
    const uint32_t b = n / InodesPerBlock;
    if (b >= r.int_to_src_ord.size()) Throw(msg::InvalidInodeInInt2Src);
    return r.int_to_src_ord[b] * InodesPerBlock + n % InodesPerBlock;
}

uint32_t Ext2fsProcessor::RemapInode(uint32_t i) const {
    const Relocation& r = *Reloc;
    uint32_t n = InodeSrc2Int(i);
    if (n >= r.dst->InodeCount) {
        const auto at = std::lower_bound(r.moved_from.begin(), r.moved_from.end(), n);
        if (at == r.moved_from.end() || *at != n) Throw(msg::InvalidCalculatedInode);
        n = r.moved_to[size_t(at - r.moved_from.begin())];
    }
    const uint32_t b = n / InodesPerBlock;
    if (b < ReservedInodeBlocks) return n;
    if (b >= r.int_to_dst_ord.size() || r.int_to_dst_ord[b] == kNone) Throw(msg::InvalidCalculatedInode);
    return r.int_to_dst_ord[b] * InodesPerBlock + n % InodesPerBlock;
}

bool Ext2fsProcessor::DestInodeIsUsed(uint32_t j) const {
    const Relocation& r = *Reloc;
    if (j >= r.dst->InodeCount) Throw(msg::InvalidInodeInDestUsed);
    const uint32_t o = j / InodesPerBlock;
    const uint32_t b = o < ReservedInodeBlocks ? o : r.dst_ord_to_int[o];
    if (b == kNone) return false;
    const uint64_t n = uint64_t(b) * InodesPerBlock + j % InodesPerBlock;
    if (n < r.first_unfilled_slot) return true;
    return b < r.int_to_src_ord.size() && SourceInodeUsed(InodeInt2Src(uint32_t(n)));
}

bool Ext2fsProcessor::DestBlockIsUsed(uint32_t d) const {
    const Relocation& r = *Reloc;
    const uint32_t p = d + r.dst_shift;
    if (!r.DD.Has(p)) Throw(msg::NotDestDataBlock);
    if (r.SU.Has(p)) return true;
    if (r.FD.Has(p)) return p < r.fd_taken_end;
    return r.TD.Has(p) && p < r.td_taken_end;
}

void Ext2fsProcessor::RewriteBlock(uint32_t b, uint8_t* data) const {
    const Relocation& r = *Reloc;
    const uint32_t block_size = BlockSize();
    if (BlockBitmap.Test(b)) {
        // A directory block: inode numbers, and the type bytes when the option changes.
        for (uint32_t at = 0; at < block_size;) {
            const uint32_t left = block_size - at;
            if (left < 8) Throw(msg::DirectoryBecameCorrupted);
            DirEntryHeader h = load<DirEntryHeader>(data + at);
            const uint32_t length = h.record_length.get();
            if (length < h.name_length + 8u || length > left || length % 4 != 0)
                Throw(msg::DirectoryBecameCorrupted);
            if (const uint32_t number = h.inode.get(); number != 0) {
                h.inode.set(RemapInode(number - 1) + 1);
                if (r.types_on) h.file_type = number - 1 < r.types.size() ? r.types[number - 1] : 0;
                if (r.types_off) h.file_type = 0;
            }
            store(data + at, h);
            at += length;
        }
        return;
    }
    for (uint32_t k = 0; k < PointersPerBlock; ++k)
        if (const uint32_t p = le32(data + 4 * k); p != 0) put_le32(data + 4 * k, RemapBlock(p));
}

void Ext2fsProcessor::CopyBlocks(const uint32_t* list, uint32_t count, uint8_t* buffer) {
    Relocation& r = *Reloc;
    Ext2fsProcessor& dst = *r.dst;
    const uint32_t block_size = BlockSize();
    // Directory and indirect blocks the check kept come from memory.
    kept_blocks.Read(*this, list, count, buffer);
    std::vector<uint32_t> to(count);
    std::vector<bool> unchanged(count, false);
    std::vector<uint8_t> before;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t b = list[i];
        const uint32_t p = b + r.src_shift;
        if (!r.SU.Has(p) && r.TD.Has(p)) {
            // A used table block making room for a displaced block: it goes to the
            // position its inodes' table takes in the new layout.
            const uint32_t k = r.TD.Rank(p) + r.m;
            to[i] = r.DI.Select(k) - r.dst_shift;
            continue;
        }
        to[i] = RemapBlock(b);
        uint8_t* data = buffer + size_t(i) * block_size;
        // A block that stays on its sectors holds what was just read there.
        const bool in_place = SamePlace(*this, b, dst, to[i]);
        if (BlockBitmap2.Test(b)) {
            if (in_place) before.assign(data, data + block_size);
            RewriteBlock(b, data);
            unchanged[i] = in_place && std::memcmp(before.data(), data, block_size) == 0;
        } else {
            unchanged[i] = in_place;
        }
    }
    WriteChangedBlocks(dst, to.data(), count, buffer, unchanged, block_size);
    dst.ReportProgress(dst.sectors_written, dst.progress_total);
}

uint32_t Ext2fsProcessor::SourceTableReadBlock(uint32_t ordinal, bool& through_destination) const {
    const Relocation& r = *Reloc;
    const uint32_t b = InodeTableBlock(ordinal);
    const uint32_t p = b + r.src_shift;
    through_destination = false;
    if (r.TD.Has(p) && r.TD.Rank(p) + r.m < r.DI.Size()) {
        // Exchanged in the first pass: the block now sits on a displaced position.
        through_destination = true;
        return r.DI.Select(r.TD.Rank(p) + r.m) - r.dst_shift;
    }
    return b;
}

void Ext2fsProcessor::RewriteInode(uint32_t i, uint32_t j, Inode& inode) {
    Relocation& r = *Reloc;
    Ext2fsProcessor& dst = *r.dst;
    if (i == JournalInode && !dst.IsExt3()) {
        if (i == kJournalIndex) {
            inode = Inode{};
            return;
        }
        // A journal in an ordinary inode stays as an empty file.
        inode.size.set(0);
        inode.size_high.set(0);
        inode.sectors.set(0);
        for (auto& p : inode.block) p.set(0);
        inode.flags.set(inode.flags.get() & ~kFlagsDroppedWithJournal);
        inode.atime.set(GetTimestamp());
        inode.mtime.set(GetTimestamp());
        if (inode.attr_block.get()) inode.attr_block.set(RemapBlock(inode.attr_block.get()));
        return;
    }
    if (j == kJournalIndex && PeerJournalBlocks != 0) {
        uint8_t bytes[kInodeSize];
        dst.MakeJournalInode(bytes);
        inode = load<Inode>(bytes);
        return;
    }
    if (inode.attr_block.get()) inode.attr_block.set(RemapBlock(inode.attr_block.get()));
    const uint16_t type = inode.type();
    const uint32_t attr_share = inode.attr_block.get() ? block : 0;
    // Device numbers and fast links' text live in the pointers: only files,
    // directories, slow links and reserved block lists name blocks there.
    const bool names_blocks =
        type == kTypeRegular || type == kTypeDir ||
        (type == kTypeSymlink && inode.sectors.get() * 512 / sector_size > attr_share) ||
        (i < ReservedInodes && inode.sectors.get() != 0);
    if (names_blocks && inode.sectors.get() != 0)
        for (auto& p : inode.block)
            if (p.get()) p.set(RemapBlock(p.get()));
    if (type == kTypeDir) {
        const uint32_t g = j / dst.InodesPerGroup;
        GroupDesc d = dst.GroupDescriptor(g);
        d.used_dirs.set(uint16_t(d.used_dirs.get() + 1));
        dst.SetGroupDescriptor(g, d);
    }
    if (i == JournalInode && dst.IsExt3()) dst.SetJournalBackup(inode);
}

void Ext2fsProcessor::WriteInodeTables(std::vector<uint32_t>& list, uint8_t* buffer, uint32_t capacity) {
    Relocation& r = *Reloc;
    Ext2fsProcessor& dst = *r.dst;
    const uint32_t block_size = BlockSize();
    uint8_t* read_block = buffer + size_t(capacity - 1) * block_size;
    uint32_t read_ordinal = kNone;
    std::vector<uint32_t> out;  // destination table blocks of the output
    // What the drive holds at an output block, where that block was read as
    // a source table block in this call (nothing was written since).
    std::vector<std::vector<uint8_t>> before;
    size_t handled = 0;
    for (; handled < list.size(); ++handled) {
        const uint32_t i = list[handled];
        const uint32_t j = RemapInode(i);
        const uint32_t dst_ordinal = j / InodesPerBlock;
        uint8_t* slot;
        const bool to_out = dst_ordinal >= ReservedInodeBlocks;
        if (!to_out) {
            slot = dst.ReservedInodeTable.data() + size_t(j) * kInodeSize;
        } else {
            const uint32_t target = dst.InodeTableBlock(dst_ordinal);
            if (out.empty() || out.back() != target) {
                if (out.size() == capacity - 1) break;
                out.push_back(target);
                before.emplace_back();
                std::memset(buffer + (out.size() - 1) * size_t(block_size), 0, block_size);
            }
            slot = buffer + (out.size() - 1) * size_t(block_size) + size_t(j % InodesPerBlock) * kInodeSize;
        }
        const uint32_t ordinal = i / InodesPerBlock;
        const uint8_t* from;
        if (ordinal < ReservedInodeBlocks) {
            from = ReservedInodeTable.data() + size_t(i) * kInodeSize;
        } else {
            if (ordinal != read_ordinal) {
                bool through_destination;
                const uint32_t b = SourceTableReadBlock(ordinal, through_destination);
                if (through_destination)
                    dst.ReadBlocks(b, 1, read_block);
                else
                    ReadBlocks(b, 1, read_block);
                read_ordinal = ordinal;
                if (to_out && SamePlace(through_destination ? static_cast<FSProcessor&>(dst) : *this, b, dst,
                                        out.back()))
                    before.back().assign(read_block, read_block + block_size);
            }
            from = read_block + size_t(i % InodesPerBlock) * kInodeSize;
        }
        Inode inode = load<Inode>(from);
        RewriteInode(i, j, inode);
        store(slot, inode);
    }
    list.erase(list.begin(), list.begin() + std::ptrdiff_t(handled));
    std::vector<bool> unchanged(out.size(), false);
    for (size_t k = 0; k < out.size(); ++k)
        unchanged[k] = !before[k].empty() &&
                       std::memcmp(before[k].data(), buffer + k * size_t(block_size), block_size) == 0;
    WriteChangedBlocks(dst, out.data(), uint32_t(out.size()), buffer, unchanged, block_size);
    dst.ReportProgress(dst.sectors_written, dst.progress_total);
}

void Ext2fsProcessor::FillTypeTable() {
    Relocation& r = *Reloc;
    r.types.assign(InodeCount, 0);
    std::vector<uint8_t> data(BlockSize());
    auto note = [&](uint32_t first_index, const uint8_t* table, uint32_t count) {
        for (uint32_t k = 0; k < count; ++k)
            if (SourceInodeUsed(first_index + k))
                r.types[first_index + k] = EntryType(load<Inode>(table + size_t(k) * kInodeSize).type());
    };
    note(0, ReservedInodeTable.data(), std::min(InodeCount, ReservedInodeBlocks * InodesPerBlock));
    for (uint32_t b = ReservedInodeBlocks; b < r.int_to_src_ord.size(); ++b) {
        const uint32_t ordinal = r.int_to_src_ord[b];
        ReadBlocks(InodeTableBlock(ordinal), 1, data.data());
        note(ordinal * InodesPerBlock, data.data(), InodesPerBlock);
    }
}

void Ext2fsProcessor::WriteDestinationGroups(uint8_t* buffer) {
    Relocation& r = *Reloc;
    Ext2fsProcessor& dst = *r.dst;
    const uint32_t block_size = BlockSize();
    // Free inode-table blocks are zeroed by runs: a new group's table is one
    // long run, which the drive zeroes itself where it can (the zeros of a
    // large grow's tables would otherwise be most of what it writes).
    uint32_t run_first = 0, run_length = 0;
    auto write_zero_run = [&] {
        if (run_length > 0) dst.ZeroSectors(run_first * dst.block, run_length * dst.block);
        run_length = 0;
    };
    for (uint32_t g = 0; g < dst.GroupCount; ++g) {
        GroupDesc d = dst.GroupDescriptor(g);
        uint32_t free_blocks = 0, free_inodes = 0;
        dst.BlockBitmapTemplate(g, buffer);
        const uint32_t first = dst.GroupFirstBlock(g);
        for (uint32_t j = 0; j < dst.BlocksPerGroup && uint64_t(first) + j < dst.blocks; ++j) {
            if (buffer[j / 8] >> (j % 8) & 1) continue;
            if (DestBlockIsUsed(first + j))
                buffer[j / 8] |= uint8_t(1u << (j % 8));
            else
                ++free_blocks;
        }
        dst.WriteSectors(d.block_bitmap.get() * dst.block, dst.block, buffer);

        std::memset(buffer, 0xFF, block_size);
        for (uint32_t j = 0; j < dst.InodesPerGroup; ++j)
            if (!DestInodeIsUsed(g * dst.InodesPerGroup + j)) {
                buffer[j / 8] &= uint8_t(~(1u << (j % 8)));
                ++free_inodes;
            }
        dst.WriteSectors(d.inode_bitmap.get() * dst.block, dst.block, buffer);

        for (uint32_t k = 0; k < dst.InodeTableBlocks; ++k) {
            const uint32_t ordinal = g * dst.InodeTableBlocks + k;
            if (ordinal < ReservedInodeBlocks) continue;
            bool any_used = false;
            for (uint32_t s = 0; s < InodesPerBlock && !any_used; ++s)
                any_used = DestInodeIsUsed(ordinal * InodesPerBlock + s);
            if (any_used) continue;
            const uint32_t b = d.inode_table.get() + k;
            const uint32_t p = b + r.dst_shift;
            // A source table block without used inodes already holds free inodes.
            bool free_source_table = false;
            if (p >= r.src_shift && p - r.src_shift < blocks && !r.ST.Has(p)) {
                const uint32_t sb = p - r.src_shift;
                const uint32_t sg = sb >= FirstDataBlock ? (sb - FirstDataBlock) / BlocksPerGroup : 0;
                if (sg < GroupCount) {
                    const uint32_t t = GroupDescriptor(sg).inode_table.get();
                    free_source_table = sb >= t && sb < t + InodeTableBlocks &&
                                        sg * InodeTableBlocks + (sb - t) >= ReservedInodeBlocks;
                }
            }
            if (free_source_table) {
                dst.sectors_written += dst.block;
            } else if (run_length > 0 && run_first + run_length == b) {
                ++run_length;
            } else {
                write_zero_run();
                run_first = b;
                run_length = 1;
            }
        }
        write_zero_run();
        d.free_blocks.set(uint16_t(free_blocks));
        d.free_inodes.set(uint16_t(free_inodes));
        dst.SetGroupDescriptor(g, d);
        dst.ReportProgress(dst.sectors_written, dst.progress_total);
    }
}

void Ext2fsProcessor::PrepareRelocation(Ext2fsProcessor& dst) {
    const uint32_t block_size = BlockSize();
    // 1. Journals: a new one on the destination, or the source's dropped.
    PeerJournalBlocks = 0;
    const bool source_journal = JournalInode != 0xFFFFFFFF && JournalTotalBlocks != 0;
    if (!source_journal && dst.JournalBlocks != 0) PeerJournalBlocks = dst.JournalTotalBlocks;
    if (source_journal && !dst.IsExt3()) {
        UsedDataBlocks -= JournalTotalBlocks;
        blocks_free += JournalTotalBlocks;
        JournalBlocks = 0;
        std::vector<uint8_t> data(block_size);
        const uint32_t ordinal = JournalInode / InodesPerBlock;
        const uint8_t* at = ReservedInodeTable.data() + size_t(JournalInode) * kInodeSize;
        if (ordinal >= ReservedInodeBlocks) {
            ReadBlocks(InodeTableBlock(ordinal), 1, data.data());
            at = data.data() + size_t(JournalInode % InodesPerBlock) * kInodeSize;
        }
        const Inode inode = load<Inode>(at);
        if (inode.type() != kTypeRegular || inode.links_count.get() == 0 ||
            inode.sectors.get() / (block_size / 512) != JournalTotalBlocks)
            Throw(msg::JournalInodeCorrupted);
        uint32_t pointers[kBlockPointers];
        for (uint32_t k = 0; k < kBlockPointers; ++k) pointers[k] = inode.block[k].get();
        DropJournalBlocks(0, pointers, kDirectPointers);
        for (uint32_t level = 1; level <= 3; ++level) DropJournalBlocks(level, pointers + 11 + level, 1);
        if (JournalTotalBlocks != 0) Throw(msg::NotAllJournalBlocksFound);
    }

    // 2. Shifts: one grid for overlapping ranges, disjoint numbers otherwise.
    dst.MinBlocks = dst.blocks;
    if (SameRange(*this, dst)) {
        if (start <= dst.start) {
            BlockShift = 0;
            dst.BlockShift = (dst.start - start) / block;
        } else {
            dst.BlockShift = 0;
            BlockShift = (start - dst.start) / block;
        }
    } else {
        BlockShift = 0;
        dst.BlockShift = blocks;
    }
    const uint64_t positions = std::max(uint64_t(BlockShift) + blocks, uint64_t(dst.BlockShift) + dst.blocks);
    Reloc = std::make_unique<Relocation>(uint32_t(positions));
    Relocation& r = *Reloc;
    r.dst = &dst;
    r.src_shift = BlockShift;
    r.dst_shift = dst.BlockShift;

    // 3. The destination's superblock starts as the source's.
    dst.ReservedInodeTable.assign(size_t(ReservedInodeBlocks) * block_size, 0);
    dst.Superblock = Superblock;
    dst.BuildSuperblock();
    {
        const uint64_t T = uint64_t(blocks_free) + UsedDataBlocks;
        const uint64_t reserved = std::min<uint64_t>(Superblock.reserved_blocks.get(), T);
        const uint64_t total = uint64_t(dst.blocks_free) + dst.UsedDataBlocks;
        dst.Superblock.reserved_blocks.set(T ? uint32_t((reserved * total + T / 2) / T) : 0);
    }

    // 4-5. Sets and numbering.
    RemoveFixedMetadata();
    BuildRelocationSets(dst);
    NumberInodes(dst);
    r.types_on = FiletypeChanged && (dst.Options & kOptFiletype);
    r.types_off = FiletypeChanged && !(dst.Options & kOptFiletype);
    if (r.types_on) FillTypeTable();
    if (PeerJournalBlocks != 0) {
        dst.JournalBlockList.clear();
        const uint32_t from = r.DI.Size() + r.DU.Size();
        for (uint32_t k = from; k < from + PeerJournalBlocks; ++k) {
            const uint32_t p = k < r.FD.Size() ? r.FD.Select(k) : r.TD.Select(k - r.FD.Size());
            if (p == kNone) Throw(msg::InvalidBlockJournal);
            dst.JournalBlockList.push_back(p - r.dst_shift);
        }
        std::sort(dst.JournalBlockList.begin(), dst.JournalBlockList.end());
        if (dst.JournalBlockList.back() >= dst.blocks) Throw(msg::InvalidBlockJournal);
    }
}

bool Ext2fsProcessor::TableBlockStays(uint32_t internal) const {
    const Relocation& r = *Reloc;
    const Ext2fsProcessor& dst = *r.dst;
    if (internal < ReservedInodeBlocks || internal >= r.int_to_src_ord.size()) return false;
    // Every block and inode keeps its number: each used inode would be
    // rewritten as it is, and free slots come out as zeros.
    if (!SamePlace(*this, 0, dst, 0) || r.DI.Size() != 0 || r.DU.Size() != 0 || !r.moved_from.empty())
        return false;
    const uint32_t o = r.int_to_src_ord[internal];
    if (internal >= r.int_to_dst_ord.size() || r.int_to_dst_ord[internal] != o) return false;
    if (TableDirs.size() != uint64_t(GroupCount) * InodeTableBlocks || TableDirs[o] == kTableRewrite)
        return false;
    // The journal's inode changes with the journal (dropped, or its copy in
    // the superblock taken from it).
    if (JournalInode != 0xFFFFFFFF && JournalInode / InodesPerBlock == o) return false;
    return SamePlace(*this, InodeTableBlock(o), dst, dst.InodeTableBlock(o));
}

void Ext2fsProcessor::Relocate(Ext2fsProcessor& dst) {
    PrepareRelocation(dst);
    Relocation& r = *Reloc;
    const uint32_t block_size = BlockSize();
    // When every block and every inode keeps its number on the same sectors
    // and the entries keep their type bytes, nothing moves and the rewrite of
    // the directories and indirect blocks would give each block its own bytes
    // back: they are neither read nor written, and what the check kept of
    // them is of no use.
    bool numbers_stay = SamePlace(*this, 0, dst, 0) && r.DI.Size() == 0 && r.DU.Size() == 0 &&
                        r.moved_from.empty() && !r.types_on && !r.types_off;
    for (uint32_t n = ReservedInodeBlocks; numbers_stay && n < r.int_to_src_ord.size(); ++n)
        numbers_stay = n < r.int_to_dst_ord.size() && r.int_to_dst_ord[n] == r.int_to_src_ord[n];
    if (numbers_stay) kept_blocks.Forget();
    uint32_t stay_rewritten = 0;  // X
    for (uint32_t b = 0; b < blocks; ++b)
        if (BlockBitmap2.Test(b) && r.DD.Has(b + r.src_shift)) ++stay_rewritten;

    // 6. Buffer and progress.
    const uint32_t buffer_bytes = RelocationBuffer();
    const auto zeroed = ZeroedBuffer(buffer_bytes);
    uint8_t* const buffer = zeroed.get();
    const uint32_t batch = std::max(1u, buffer_bytes / (block_size + 4));
    dst.progress_total = uint32_t((uint64_t(dst.MetadataBlocks()) + 2ull * r.DI.Size() - r.m + r.DU.Size() +
                                   PeerJournalBlocks + stay_rewritten) *
                                  dst.block);
    dst.ReportProgress(0, dst.progress_total);

    std::vector<uint32_t> list;
    list.reserve(batch);
    auto flush = [&](bool sort) {
        if (list.empty()) return;
        if (sort) std::sort(list.begin(), list.end());
        CopyBlocks(list.data(), uint32_t(list.size()), buffer);
        list.clear();
    };

    // 7. Pass A: blocks on the new inode tables leave first.
    bool with_tables = false;
    for (uint32_t k = 0; k < r.DI.Size(); ++k) {
        const uint32_t p = r.DI.Select(k);
        if (p == kNone) Throw(msg::DIFindFailed);
        list.push_back(p - r.src_shift);
        if (k >= r.m) {
            const uint32_t t = r.TD.Select(k - r.m);
            if (t == kNone) Throw(msg::DIFindFailed);
            list.push_back(t - r.src_shift);
            with_tables = true;
        }
        if (list.size() + 2 > batch) {
            flush(with_tables);
            with_tables = false;
        }
    }
    flush(with_tables);

    // 8. Pass B: inode tables, in internal order.
    {
        const uint32_t capacity = std::max(2u, buffer_bytes / (block_size + 4 * InodesPerBlock));
        const uint64_t limit =
            std::min<uint64_t>(dst.InodeCount, uint64_t(r.int_to_src_ord.size()) * InodesPerBlock);
        std::vector<uint32_t> inodes;
        size_t next_moved = 0;
        for (uint64_t n = 0; n < limit; ++n) {
            if (n % InodesPerBlock == 0 && n + InodesPerBlock <= limit &&
                TableBlockStays(uint32_t(n / InodesPerBlock))) {
                // The block would be written back as the drive holds it: only
                // its directories are counted in the new group.
                const uint32_t o = r.int_to_src_ord[n / InodesPerBlock];
                const uint32_t g = o * InodesPerBlock / dst.InodesPerGroup;
                GroupDesc d = dst.GroupDescriptor(g);
                d.used_dirs.set(uint16_t(d.used_dirs.get() + TableDirs[o]));
                dst.SetGroupDescriptor(g, d);
                dst.sectors_written += dst.block;
                n += InodesPerBlock - 1;
                continue;
            }
            const uint32_t i = InodeInt2Src(uint32_t(n));
            if (SourceInodeUsed(i))
                inodes.push_back(i);
            else if (n < r.first_unfilled_slot && next_moved < r.moved_from.size())
                inodes.push_back(InodeInt2Src(r.moved_from[next_moved++]));
            // Only whole table blocks go out: a block written from part of its
            // inodes would lose the others.
            if ((n + 1) % InodesPerBlock != 0) continue;
            while (inodes.size() > size_t(capacity - 1) * InodesPerBlock)
                WriteInodeTables(inodes, buffer, capacity);
        }
        while (!inodes.empty()) WriteInodeTables(inodes, buffer, capacity);
    }

    // 9. Pass C: blocks on other metadata or beyond the destination.
    for (uint32_t k = 0; k < r.DU.Size(); ++k) {
        const uint32_t p = r.DU.Select(k);
        if (p == kNone) Throw(msg::DUFindFailed);
        list.push_back(p - r.src_shift);
        if (list.size() >= batch) flush(false);
    }
    flush(false);

    // 10. Pass D: directories and indirect blocks that stay are rewritten
    // (unless every number stays, see above).
    if (numbers_stay) {
        dst.sectors_written += stay_rewritten * dst.block;
        dst.ReportProgress(dst.sectors_written, dst.progress_total);
    } else {
        uint32_t found = 0;
        for (uint32_t b = 0; b < blocks && found < stay_rewritten; ++b) {
            if (!BlockBitmap2.Test(b) || !r.DD.Has(b + r.src_shift)) continue;
            ++found;
            list.push_back(b);
            if (list.size() >= batch) flush(false);
        }
        if (found != stay_rewritten) Throw(msg::BlockBitmap2FindFailed);
        flush(false);
    }
    // The volume is being written over: what the check read is history.
    kept_blocks.Forget();

    // 11. Reserved inodes. With small groups their table blocks run on into
    // the next groups' tables: each group's share goes to its own table.
    if (buffer_bytes < 4 * ReservedInodeBlocks) Throw(msg::NotEnoughMemory);
    for (uint32_t o = 0; o < ReservedInodeBlocks;) {
        const uint32_t run =
            std::min(ReservedInodeBlocks - o, dst.InodeTableBlocks - o % dst.InodeTableBlocks);
        dst.WriteSectors(dst.InodeTableBlock(o) * dst.block, run * dst.block,
                         dst.ReservedInodeTable.data() + size_t(o) * block_size);
        o += run;
    }
    dst.ReportProgress(dst.sectors_written, dst.progress_total);

    // 12-13. Bitmaps, free tables, then the journal and the superblocks.
    WriteDestinationGroups(buffer);
    if (dst.sectors_written > dst.progress_total) Throw(msg::CopiedSectorsDifferRelocation);
    dst.WriteJournalAndSuperblocks();
}

}  // namespace resizer
