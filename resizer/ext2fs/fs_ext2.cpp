/*
 * Turns an on-disk ext2 or ext3 superblock into the geometry held in the processor's members, and
 * carries those figures to and from partition descriptors. Open comes first: it validates the
 * superblock step by step, each check making the next step's arithmetic valid, and fills the
 * members that the block, group and metadata helpers rely on. ReadGroupDescriptors then loads the
 * table that GroupDescriptor reads. LoadDescriptor instead restores figures from a descriptor
 * without touching the disk. SetLabel changes the superblock kept in memory and writes it back.
 * Both kinds share this code and differ in what GetKind returns.
 */
#include "resizer/ext2fs/fs_ext2.h"

#include <algorithm>
#include <cstring>

#include "resizer/ext2fs/ext2_features.h"
#include "resizer/ext2fs/ext2_layout.h"
#include "resizer/ext2fs/ext2_messages.h"
#include "resizer/ext2fs/ext2_relocation.h"
#include "resizer/library/error.h"

namespace resizer {

using namespace ext2;

namespace {

[[noreturn]] void ThrowInvalid() { throw InvalidFileSystem(); }
[[noreturn]] void ThrowSuperblock(const EngineMessage& message) { throw ErrorInSuperblock(&message); }

// First sector, sector count and byte offset of the primary superblock for a
// sector size: it sits at byte 1024 whatever the block size.
struct SuperblockPlace {
    uint32_t first, count, offset;
};
// With 512-byte sectors this gives first 2, count 2, offset 0; with 4096-byte sectors the
// superblock lies inside sector 0, so first 0, count 1, offset 1024.
SuperblockPlace PlaceOfSuperblock(uint32_t sector_size) {
    const uint32_t first = kSuperblockOffset / sector_size;
    const uint32_t last = (kSuperblockOffset + kSuperblockSize - 1) / sector_size;
    return {first, last - first + 1, kSuperblockOffset % sector_size};
}
}  // namespace

uint32_t AnyUsedView::count() const { return std::max(a_ ? a_->count() : 0u, b_ ? b_->count() : 0u); }

// The maps may differ in length, so each is asked only within its own range. An index past the
// shorter map is answered by the longer one, and only an index past both throws.
bool AnyUsedView::Test(uint32_t i) const {
    if (a_ && i < a_->count() && a_->Test(i)) return true;
    if (b_ && i < b_->count() && b_->Test(i)) return true;
    if (i >= count()) Throw(msg::BitmapIndex);
    return false;
}

Ext2fsProcessor::Ext2fsProcessor() = default;
Ext2fsProcessor::~Ext2fsProcessor() = default;
Ext3fsProcessor::~Ext3fsProcessor() = default;

FileSystemKind Ext2fsProcessor::GetKind() const { return kKindExt2; }
FileSystemKind Ext3fsProcessor::GetKind() const { return kKindExt3; }

bool Ext2fsProcessor::HasSuperblockCopy(uint32_t group) const {
    return ext2::HasSuperblockCopy(group, Options & kOptSparseSuper);
}

uint32_t Ext2fsProcessor::CountSuperblockCopies() const {
    return ext2::CountSuperblockCopies(GroupCount, Options & kOptSparseSuper);
}

// Each superblock copy brings its descriptor blocks along, and each group adds two bitmaps and its
// inode table. FirstDataBlock accounts for the blocks ahead of group 0.
uint32_t Ext2fsProcessor::MetadataBlocks() const {
    return CountSuperblockCopies() * (DescBlocks + 1) + (InodeTableBlocks + 2) * GroupCount + FirstDataBlock;
}

uint32_t Ext2fsProcessor::BlocksWithIndirect(uint32_t n) const {
    return ext2::BlocksWithIndirect(n, PointersPerBlock);
}

uint32_t Ext2fsProcessor::GroupEnd(uint32_t group) const {
    // The sum is 64-bit because the last group's nominal end can pass the 32-bit range before it
    // is cut to the block count.
    const uint64_t end = uint64_t(GroupFirstBlock(group)) + BlocksPerGroup;
    return uint32_t(std::min<uint64_t>(end, blocks));
}

// Valid only once GroupDescs is filled and for a group below GroupCount; the index is not checked.
GroupDesc Ext2fsProcessor::GroupDescriptor(uint32_t group) const {
    return load<GroupDesc>(GroupDescs.data() + size_t(group) * kGroupDescSize);
}

void Ext2fsProcessor::ReadBlocks(uint32_t first, uint32_t count, uint8_t* buffer) {
    ReadSectors(first * block, count * block, buffer);
}

void Ext2fsProcessor::PrefetchBlocks(uint32_t first, uint32_t count) {
    const uint64_t sector = uint64_t(first) * block, sectors = uint64_t(count) * block;
    // A range that ends beyond 32-bit sector numbers is dropped without an error, since a missed
    // hint costs only speed.
    if (sector + sectors <= 0xFFFFFFFFu) PrefetchSectors(uint32_t(sector), uint32_t(sectors));
}

// The list {10, 11, 12, 0, 40} gives two hints, blocks 10 to 12 and block 40. A hole or an
// out-of-range number keeps run at 1, so the loop still advances.
void Ext2fsProcessor::PrefetchBlockList(const uint32_t* list, uint32_t count) {
    for (uint32_t i = 0; i < count;) {
        const uint32_t b = list[i];
        uint32_t run = 1;
        if (b != 0 && b < blocks) {
            while (i + run < count && list[i + run] == b + run && b + run < blocks) ++run;
            PrefetchBlocks(b, run);
        }
        i += run;
    }
}

void Ext2fsProcessor::Open() {
    // 1. The superblock.
    const SuperblockPlace place = PlaceOfSuperblock(sector_size);
    if (fs_size < (kSuperblockOffset + kSuperblockSize - 1) / sector_size + 1) ThrowInvalid();
    {
        std::vector<uint8_t> sectors(size_t(place.count) * sector_size);
        ReadSectors(place.first, place.count, sectors.data());
        Superblock = load<ext2::Superblock>(sectors.data() + place.offset);
    }
    const ext2::Superblock& sb = Superblock;

    // 2. Magic and block size.
    if (sb.magic.get() != kSuperMagic) ThrowInvalid();
    // Limits blocks to 1024, 2048 or 4096 bytes and keeps the shift below within range.
    if (sb.log_block_size.get() > 2) ThrowInvalid();
    const uint32_t block_size = 1024u << sb.log_block_size.get();
    if (block_size % sector_size != 0) ThrowInvalid();
    // Counts sectors per block, not bytes: 4096-byte blocks on 512-byte sectors give 8. The
    // divisibility check above also rules out 0.
    block = block_size / sector_size;
    PointersPerBlock = block_size / 4;

    // 3. The block count bounds every later transfer.
    const uint32_t block_count = sb.blocks_count.get();
    if (block_count == 0) ThrowInvalid();
    blocks = block_count;
    const uint64_t sectors = uint64_t(block_count) * block;
    // A volume beyond the 32-bit sector range cannot fit any partition the
    // engine addresses.
    fs_size = sectors > 0xFFFFFFFFull ? 0xFFFFFFFF : uint32_t(sectors);
    // Only noted here and thrown in step 11, so that a volume that is not of this kind is reported
    // as an invalid file system, not as one with a bad size.
    const bool size_fits = sectors <= partition_size;

    // 4. A journal device holds no file system of its own.
    if (sb.feature_incompat.get() & kIncompatJournalDev) {
        // Only the ext3 processor reports a journal device as unsupported; for ext2 it is simply
        // not its file system.
        if (!IsExt3()) ThrowInvalid();
        if (!size_fits) ThrowSuperblock(msg::InvalidPartitionSize);
        throw ErrorInSuperblock(DetailedMessage(msg::UnsupportedVersion, "journal_dev"));
    }

    // 5. Reserved inodes.
    const uint32_t revision = sb.revision.get();
    // Revision 0 superblocks have no valid first-inode field, so the fixed number applies.
    const uint32_t first_inode = revision == 0 ? kFirstInodeRev0 : sb.first_inode.get();
    if (first_inode < kFirstInodeRev0) ThrowInvalid();
    ReservedInodes = first_inode - 1;

    // 6. Group geometry.
    BlocksPerGroup = sb.blocks_per_group.get();
    InodesPerGroup = sb.inodes_per_group.get();
    // One bitmap block must cover the group, one bit per block, hence at most 8 times the block's
    // bytes. The same bound holds for inodes below.
    if (BlocksPerGroup < 1 || BlocksPerGroup > 8 * block_size) ThrowInvalid();
    if (InodesPerGroup < 1 || InodesPerGroup > 8 * block_size) ThrowInvalid();

    // 7. Inode table.
    const uint32_t inode_size = revision == 0 ? kInodeSize : sb.inode_size.get();
    if (inode_size < kInodeSize) ThrowInvalid();
    InodesPerBlock = block_size / inode_size;
    // The zero test must come first, as it guards the modulo: an inode size above the block size
    // gives 0 inodes per block.
    if (InodesPerBlock == 0 || InodesPerGroup % InodesPerBlock != 0) ThrowInvalid();
    InodeTableBlocks = InodesPerGroup / InodesPerBlock;
    if (InodeTableBlocks == 0) ThrowInvalid();

    // 8. Groups and inodes.
    FirstDataBlock = sb.first_data_block.get();
    if (FirstDataBlock >= block_count) ThrowInvalid();
    // Rounds up, so a partial last group counts. With first block 1 and 8192 blocks per group,
    // 8193 blocks make one group and 8194 make two.
    GroupCount = (block_count - FirstDataBlock - 1) / BlocksPerGroup + 1;
    InodeCount = sb.inodes_count.get();
    // The product is 64-bit so that a wrapped value cannot match InodeCount by chance.
    if (uint64_t(InodesPerGroup) * GroupCount != InodeCount || InodeCount <= ReservedInodes) ThrowInvalid();
    // Rounds up to whole blocks: a 1024-byte block holds 32 descriptors of 32 bytes, so 33 groups
    // need 2 blocks.
    DescBlocks = (GroupCount - 1) / (block_size / kGroupDescSize) + 1;

    // 9. Room for the fixed metadata of a group.
    if (uint64_t(InodeTableBlocks) + DescBlocks + 3 >= std::min(BlocksPerGroup, block_count - FirstDataBlock))
        ThrowInvalid();

    // 10. The journal decides between the two kinds.
    const bool has_journal = sb.feature_compat.get() & kCompatHasJournal;
    // Each kind rejects the other's volumes here, so at most one of the two processors opens a
    // given volume.
    if (has_journal != IsExt3()) ThrowInvalid();
    JournalInode = 0xFFFFFFFF;
    if (has_journal) {
        const uint32_t inode_number = sb.journal_inode.get();
        const uint32_t device = sb.journal_device.get();
        // Exactly one of the two must be set: the journal lives either in an inode or on another
        // device.
        if ((inode_number != 0) == (device != 0)) ThrowInvalid();
        if (inode_number != 0) {
            // Inode 8 is the one reserved for the journal; any other must lie outside the reserved
            // range.
            if (inode_number != 8 && (inode_number < first_inode || inode_number > InodeCount))
                ThrowInvalid();
            // Inode numbers on disk start at 1, indexes here at 0. An external journal leaves
            // JournalInode at 0xFFFFFFFF.
            JournalInode = inode_number - 1;
        }
    }

    // 11. The volume must fit its partition.
    if (!size_fits) ThrowSuperblock(msg::InvalidPartitionSize);

    // 12. Only the variant this processor handles.
    const uint32_t expected_first_block = block_size == 1024 ? 1 : 0;
    // The recover flag is let through on purpose, so that step 13 can report it with its own
    // message.
    const bool supported =
        FirstDataBlock == expected_first_block && sb.log_frag_size.get() == sb.log_block_size.get() &&
        sb.frags_per_group.get() == BlocksPerGroup && revision <= 1 && inode_size == kInodeSize &&
        (sb.feature_compat.get() & ~(kCompatHasJournal | kCompatExtAttr)) == 0 &&
        (sb.feature_incompat.get() & ~(kIncompatFiletype | kIncompatRecover)) == 0 &&
        (sb.feature_ro_compat.get() & ~(kRoCompatSparseSuper | kRoCompatLargeFile)) == 0 &&
        sb.creator_os.get() == 0;
    if (!supported) {
        // Say which features the volume uses that this variant lacks, so that
        // a person can make one the engine takes.
        std::string why = UnsupportedFeatures(sb, true);
        if (FirstDataBlock != expected_first_block)
            why +=
                (why.empty() ? "" : " ") + std::string("first_data_block=") + std::to_string(FirstDataBlock);
        if (sb.frags_per_group.get() != BlocksPerGroup && sb.log_frag_size.get() == sb.log_block_size.get())
            why += (why.empty() ? "" : " ") + std::string("frags_per_group");
        throw ErrorInSuperblock(why.empty() ? &msg::UnsupportedVersion
                                            : DetailedMessage(msg::UnsupportedVersion, why));
    }

    // 13. A journal that still needs replaying means the volume is not as its
    // metadata says.
    if (sb.feature_incompat.get() & kIncompatRecover) ThrowSuperblock(msg::UnfinishedTransactions);

    // 14. Figures.
    Options = 0;
    if (sb.feature_incompat.get() & kIncompatFiletype) Options |= kOptFiletype;
    if (sb.feature_ro_compat.get() & kRoCompatSparseSuper) Options |= kOptSparseSuper;
    if (sb.feature_ro_compat.get() & kRoCompatLargeFile) Options |= kOptLargeFile;
    if (sb.feature_compat.get() & kCompatExtAttr) Options |= kOptExtAttr;
    // Rounds up: 10 reserved inodes at 8 per block take 2 blocks. ReservedInodes is at least
    // kFirstInodeRev0 - 1 here, so the subtraction cannot wrap.
    ReservedInodeBlocks = (ReservedInodes - 1) / InodesPerBlock + 1;
    FreeInodes = sb.free_inodes.get();
    blocks_free = sb.free_blocks.get();
    std::memset(label, 0, sizeof label);
    std::memcpy(label, sb.volume_name, sizeof sb.volume_name);
    std::memcpy(serial, sb.uuid, sizeof sb.uuid);
    // Whatever is neither free nor metadata counts as data: 1000 blocks with 700 free and 100 of
    // metadata leave 200. If the two reach the block count, the result is 0 instead of a wrapped
    // number.
    const uint64_t unavailable = uint64_t(blocks_free) + MetadataBlocks();
    UsedDataBlocks = block_count > unavailable ? uint32_t(block_count - unavailable) : 0;
}

// The descriptors start in the block after the primary superblock's. The buffer covers whole
// blocks, so it also holds the unused tail of the last one.
void Ext2fsProcessor::ReadGroupDescriptors() {
    GroupDescs.assign(size_t(DescBlocks) * BlockSize(), 0);
    ReadBlocks(FirstDataBlock + 1, DescBlocks, GroupDescs.data());
}

void Ext2fsProcessor::Fill(PartitionDescriptor& d) const {
    FSProcessor::Fill(d);
    d.options = Options;
    d.inode = kInodeSize;
    d.inodes = InodeCount;
    // Bytes per inode; the block size cancels out of group bytes over group inodes. With 8192
    // blocks per group and 256 table blocks this is 8192 x 128 / 256 = 4096. Zero table blocks
    // give 0 instead of a division by zero.
    d.inode_bytes = InodeTableBlocks ? uint32_t(uint64_t(BlocksPerGroup) * kInodeSize / InodeTableBlocks) : 0;
    d.inodes_free = FreeInodes;
    d.links_hard = HardLinks;
    d.links_sym = Symlinks;
    d.devs_blk = BlockDevices;
    d.devs_char = CharDevices;
    d.sockets = Sockets;
    d.fifos = Fifos;
    d.journal = JournalBlocks;
    // Descriptors keep this size in sectors, while MinBlocks counts blocks; LoadDescriptor divides
    // again.
    d.safe_shrink_size = MinBlocks * block;
    d.kind_private[0] = UsedDataBlocks;
    d.kind_private[1] = JournalTotalBlocks;
    d.kind_private[2] = HasLargeFile;  // the first byte of the word
}

// Reverses Fill for a processor that has no open volume behind it. Group arithmetic such as
// GroupEnd or MetadataBlocks must not be used afterwards, because the group geometry set at the
// end is not that of real groups. `block` must be nonzero by the time MinBlocks is computed.
void Ext2fsProcessor::LoadDescriptor(const PartitionDescriptor& d) {
    FSProcessor::LoadDescriptor(d);
    Options = d.options;
    InodeCount = d.inodes;
    FreeInodes = d.inodes_free;
    HardLinks = d.links_hard;
    Symlinks = d.links_sym;
    BlockDevices = d.devs_blk;
    CharDevices = d.devs_char;
    Sockets = d.sockets;
    Fifos = d.fifos;
    MinBlocks = d.safe_shrink_size / block;
    JournalBlocks = d.journal;
    UsedDataBlocks = d.kind_private[0];
    JournalTotalBlocks = d.kind_private[1];
    HasLargeFile = uint8_t(d.kind_private[2]);
    PointersPerBlock = BlockSize() / 4;
    InodesPerBlock = BlockSize() / kInodeSize;
    // A plan derives bytes per inode as BlocksPerGroup x 128 / InodeTableBlocks;
    // these two stand-ins make it yield the recorded figure.
    BlocksPerGroup = d.inode_bytes;
    InodeTableBlocks = 128;
}

// Needs an opened volume, because the whole superblock in memory is written back, not just the
// name. Only the primary copy changes here. Cancelling is turned off before the first change, so
// memory and disk are updated together.
void Ext2fsProcessor::SetLabel(const FormatParameters& params) {
    if (!params.label_given) return;
    DisableCancel();
    // Clearing first leaves no remains of the old label beyond the bytes the volume name covers.
    std::memset(label, 0, sizeof label);
    std::memcpy(label, params.label, sizeof Superblock.volume_name);
    std::memcpy(Superblock.volume_name, label, sizeof Superblock.volume_name);
    WriteSuperblock();
}

void Ext2fsProcessor::WriteSuperblock() {
    const SuperblockPlace place = PlaceOfSuperblock(sector_size);
    std::vector<uint8_t> sectors(size_t(place.count) * sector_size);
    // Sectors larger than the superblock also hold other bytes: keep them.
    if (sectors.size() > kSuperblockSize) ReadSectors(place.first, place.count, sectors.data());
    // With 512-byte sectors the superblock fills both sectors exactly, so nothing had to be read;
    // with 4096-byte sectors it replaces bytes 1024 to 2047 of the sector just read.
    store(sectors.data() + place.offset, Superblock);
    WriteSectors(place.first, place.count, sectors.data());
}

std::unique_ptr<FSProcessor> CreateExt2fsProcessor() { return std::make_unique<Ext2fsProcessor>(); }
std::unique_ptr<FSProcessor> CreateExt3fsProcessor() { return std::make_unique<Ext3fsProcessor>(); }

// The factory is tied to its kind only when this is called; nothing here registers itself at
// start-up.
void RegisterExt2fsProcessor() { SetProcessorFactory(kKindExt2, CreateExt2fsProcessor); }
void RegisterExt3fsProcessor() { SetProcessorFactory(kKindExt3, CreateExt3fsProcessor); }

}  // namespace resizer
