/*
 * Compares a superblock with what the engine handles and returns the differences as one
 * space-separated string. UnsupportedFeatures passes each of the three feature words to NameBits
 * with a mask of accepted bits. NameBits appends the remaining ones, by table name where there is
 * one and in hex otherwise. The revision, inode size, fragment size and creator checks then add to
 * the same string, so an empty result means that no check objected.
 */
#include "resizer/ext2fs/ext2_features.h"

#include <iterator>

namespace resizer::ext2 {

namespace {

struct FeatureName {
    uint32_t bit;
    const char* name;
};

// The feature bits of the three superblock words, by their format names.
const FeatureName kCompat[] = {
    {0x1, "dir_prealloc"},
    {0x2, "imagic_inodes"},
    {kCompatHasJournal, "has_journal"},
    {kCompatExtAttr, "ext_attr"},
    {0x10, "resize_inode"},
    {0x20, "dir_index"},
    {0x40, "lazy_bg"},
    {0x100, "exclude_bitmap"},
    {0x200, "sparse_super2"},
    {0x400, "fast_commit"},
    {0x800, "stable_inodes"},
    {0x1000, "orphan_file"},
};
const FeatureName kIncompat[] = {
    {0x1, "compression"},
    {kIncompatFiletype, "filetype"},
    {kIncompatRecover, "needs_recovery"},
    {kIncompatJournalDev, "journal_dev"},
    {0x10, "meta_bg"},
    {0x40, "extent"},
    {0x80, "64bit"},
    {0x100, "mmp"},
    {0x200, "flex_bg"},
    {0x400, "ea_inode"},
    {0x1000, "dirdata"},
    {0x2000, "metadata_csum_seed"},
    {0x4000, "large_dir"},
    {0x8000, "inline_data"},
    {0x10000, "encrypt"},
    {0x20000, "casefold"},
};
const FeatureName kRoCompat[] = {
    {kRoCompatSparseSuper, "sparse_super"},
    {kRoCompatLargeFile, "large_file"},
    {0x4, "btree_dir"},
    {0x8, "huge_file"},
    {0x10, "uninit_bg"},
    {0x20, "dir_nlink"},
    {0x40, "extra_isize"},
    {0x80, "has_snapshot"},
    {0x100, "quota"},
    {0x200, "bigalloc"},
    {0x400, "metadata_csum"},
    {0x800, "replica"},
    {0x1000, "read-only"},
    {0x2000, "project"},
    {0x4000, "shared_blocks"},
    {0x8000, "verity"},
    {0x10000, "orphan_present"},
};

void Name(std::string& out, const std::string& word) {
    if (!out.empty()) out += ' ';
    out += word;
}

// Names the bits of `word` outside `taken`; an unnamed bit as its value.
template <size_t N>
void NameBits(std::string& out, uint32_t word, uint32_t taken, const FeatureName (&names)[N],
              const char* family) {
    // Each reported bit is cleared from rest, so what the table leaves behind is exactly the set
    // of unnamed bits.
    uint32_t rest = word & ~taken;
    for (const FeatureName& f : names)
        if (rest & f.bit) {
            Name(out, f.name);
            rest &= ~f.bit;
        }
    // Runs until rest is zero, so a high unnamed bit is still reached. An unnamed 0x80 in the
    // compat word comes out as "compat_0x80".
    for (uint32_t bit = 1; rest; bit <<= 1)
        if (rest & bit) {
            Name(
                out, std::string(family) + "_0x" + [](uint32_t v) {
                    static const char digits[] = "0123456789abcdef";
                    std::string hex;
                    // Digits are produced lowest first and inserted at the front: 0x80 gives "0",
                    // then "80".
                    do hex.insert(hex.begin(), digits[v & 15]);
                    while (v >>= 4);
                    return hex;
                }(bit));
            rest &= ~bit;
        }
}

}  // namespace

std::string UnsupportedFeatures(const Superblock& sb, bool journal_taken) {
    std::string out;
    const uint32_t compat_taken = kCompatExtAttr | (journal_taken ? kCompatHasJournal : 0);
    NameBits(out, sb.feature_compat.get(), compat_taken, kCompat, "compat");
    // needs_recovery counts as accepted, so a journal still waiting for replay is not reported
    // here.
    NameBits(out, sb.feature_incompat.get(), kIncompatFiletype | kIncompatRecover, kIncompat, "incompat");
    NameBits(out, sb.feature_ro_compat.get(), kRoCompatSparseSuper | kRoCompatLargeFile, kRoCompat,
             "ro_compat");
    const uint32_t revision = sb.revision.get();
    if (revision > 1) Name(out, "revision=" + std::to_string(revision));
    // The inode size is compared only from revision 1 on, because revision 0 volumes have a fixed
    // inode size.
    if (revision >= 1 && sb.inode_size.get() != kInodeSize)
        Name(out, "inode_size=" + std::to_string(sb.inode_size.get()));
    if (sb.log_frag_size.get() != sb.log_block_size.get()) Name(out, "fragment_size");
    if (sb.creator_os.get() != 0) Name(out, "creator_os=" + std::to_string(sb.creator_os.get()));
    return out;
}

}  // namespace resizer::ext2
