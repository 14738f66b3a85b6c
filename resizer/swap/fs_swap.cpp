#include "resizer/swap/fs_swap.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/little_endian.h"
#include "resizer/swap/swap_header.h"

namespace resizer {

namespace {

using swap::HeaderPage;

bool PageSectorsOf(std::uint32_t sector_size, std::uint32_t& sectors) {
    if (sector_size == 0 || swap::kPageBytes % sector_size != 0) return false;
    sectors = swap::kPageBytes / sector_size;
    return true;
}

bool IsZero(const std::uint8_t (&bytes)[16]) {
    return std::all_of(std::begin(bytes), std::end(bytes), [](std::uint8_t b) { return b == 0; });
}

bool HasSignature(const HeaderPage& page, const char (&signature)[10]) {
    return std::memcmp(page.signature, signature, sizeof signature) == 0;
}

struct PageCounts {
    std::uint64_t pages = 0;  // 64 bits: a damaged last page must not wrap
    std::uint32_t bad = 0;
};

PageCounts ReadOldHeader(const HeaderPage& page) {
    const auto* bits = reinterpret_cast<const std::uint8_t*>(&page);
    auto usable = [bits](std::uint32_t i) { return (bits[i / 8] >> (i % 8)) & 1; };
    PageCounts counts;
    counts.pages = 1;
    for (std::uint32_t i = swap::kOldBitmapBits - 1; i >= 1; --i) {
        if (usable(i)) {
            counts.pages = i + 1;
            break;
        }
    }
    for (std::uint32_t i = 1; i < counts.pages; ++i)
        if (!usable(i)) ++counts.bad;
    return counts;
}

PageCounts ReadHeader(const HeaderPage& page) {
    if (le32(page.version) > 1) Throw(msg::UnsupportedVersion);
    PageCounts counts;
    counts.pages = std::uint64_t{le32(page.last_page)} + 1;
    if (le32(page.version) == 0 || counts.pages < 2) throw InvalidFileSystem();
    counts.bad = le32(page.bad_page_count);
    if (counts.bad > swap::kMaxBadPages) throw InvalidFileSystem();
    std::vector<std::uint32_t> bad(counts.bad);
    for (std::uint32_t i = 0; i < counts.bad; ++i) {
        bad[i] = le32(page.bad_pages + 4 * i);
        // The header page cannot be bad, and the kernel would trip over a
        // page outside the area.
        if (bad[i] == 0 || bad[i] >= counts.pages) throw InvalidFileSystem();
    }
    std::sort(bad.begin(), bad.end());
    if (std::adjacent_find(bad.begin(), bad.end()) != bad.end()) throw InvalidFileSystem();
    return counts;
}

}  // namespace

// The serial the base draws is the UUID of a new area; Open and a Plan from a
// source replace it with the area's own.
LinuxSwapProcessor::LinuxSwapProcessor() { dirs = 0; }

void LinuxSwapProcessor::Open() {
    std::uint32_t page_sectors = 0;
    if (!PageSectorsOf(sector_size, page_sectors) || partition_size < page_sectors) throw InvalidFileSystem();
    block = page_sectors;
    HeaderPage page;
    ReadSectors(0, block, &page);

    PageCounts counts;
    std::memset(serial, 0, sizeof serial);
    std::memset(label, 0, sizeof label);
    if (HasSignature(page, swap::kOldSignature)) {
        counts = ReadOldHeader(page);  // a bitmap up to the signature: no UUID, no label
    } else if (HasSignature(page, swap::kSignature)) {
        counts = ReadHeader(page);
        std::memcpy(serial, page.uuid, sizeof page.uuid);
        std::memcpy(label, page.volume_name, sizeof page.volume_name);
    } else {
        throw InvalidFileSystem();
    }

    // Every bad page is one of pages 1 .. pages - 1, so this does not wrap.
    const std::uint64_t free_pages = counts.pages - counts.bad - 1;
    if (free_pages == 0) throw InvalidFileSystem();
    const std::uint64_t sectors = counts.pages * block;
    if (sectors > partition_size) throw ErrorInSuperblock(&msg::InvalidPartitionSize);

    blocks = static_cast<std::uint32_t>(counts.pages);
    blocks_bad = counts.bad;
    blocks_free = static_cast<std::uint32_t>(free_pages);
    fs_size = static_cast<std::uint32_t>(sectors);
}

void LinuxSwapProcessor::Plan(const FormatParameters& params, FSProcessor* source) {
    if (source && source->GetKind() != kKindSwap) Throw(msg::ResizeImpossible);
    std::uint32_t page_sectors = 0;
    if (!PageSectorsOf(sector_size, page_sectors)) Throw(msg::FormatImpossible);
    if (params.block != 0 && params.block != page_sectors) Throw(msg::FormatImpossible);
    block = page_sectors;
    blocks = std::min(partition_size / block, params.minimal ? 2u : swap::kMaxPages);
    if (blocks < 2) Throw(msg::FormatImpossible);
    fs_size = blocks * block;
    blocks_bad = 0;
    blocks_free = blocks - 1;
    if (source) {
        // A move or resize is the same area; a copy beside its source keeps
        // the label and takes the fresh UUID, as a copy of every kind does.
        // An area without a UUID (the old header has none) gives one without.
        std::memset(label, 0, sizeof label);
        std::memcpy(label, source->label, sizeof(HeaderPage::volume_name));
        if (!params.new_identity || IsZero(source->serial))
            std::memcpy(serial, source->serial, sizeof serial);
    }
}

void LinuxSwapProcessor::Format() {
    // Always the current header: kernels have long refused the old one,
    // however few pages the area has.
    std::uint32_t page_sectors = 0;
    if (!PageSectorsOf(sector_size, page_sectors)) Throw(msg::FormatImpossible);
    HeaderPage page;
    std::memset(&page, 0, sizeof page);
    put_le32(page.version, 1);
    put_le32(page.last_page, blocks - 1);
    std::memcpy(page.uuid, serial, sizeof page.uuid);
    std::memcpy(page.volume_name, label, sizeof page.volume_name);
    std::memcpy(page.signature, swap::kSignature, sizeof page.signature);

    // A volume that lay here before still names itself where its superblock
    // was, and a system that finds two kinds on a partition trusts neither.
    // Those sectors go first and the header last, so that an area cut short
    // never names swap beside another kind.
    std::vector<std::uint32_t> foreign;
    for (const std::uint32_t bytes : swap::kForeignSignatureBytes)
        if (bytes / sector_size < fs_size) foreign.push_back(bytes / sector_size);
    const std::uint32_t written_before = sectors_written;
    progress_total = page_sectors + static_cast<std::uint32_t>(foreign.size());
    ReportProgress(0, progress_total);
    for (const std::uint32_t sector : foreign) {
        ZeroSectors(sector, 1);
        ReportProgress(sectors_written - written_before, progress_total);
    }
    WriteSectors(0, page_sectors, &page);
    ReportProgress(sectors_written - written_before, progress_total);
}

void LinuxSwapProcessor::Copy(FSProcessor&) { Format(); }

void LinuxSwapProcessor::Backup(FSProcessor& backup) {
    // The page count comes from the sector size, not from a recorded block
    // figure, so that the buffer always holds what is read.
    std::uint32_t page_sectors = 0;
    if (!PageSectorsOf(sector_size, page_sectors)) throw InvalidFileSystem();
    HeaderPage page;
    backup.ReportProgress(0, page_sectors);
    ReadSectors(0, page_sectors, &page);
    backup.WriteSectors(0, page_sectors, &page);
    backup.ReportProgress(backup.sectors_written, page_sectors);
}

namespace {
std::unique_ptr<FSProcessor> MakeLinuxSwapProcessor() { return std::make_unique<LinuxSwapProcessor>(); }
}  // namespace

void RegisterLinuxSwapProcessor() { SetProcessorFactory(kKindSwap, &MakeLinuxSwapProcessor); }

}  // namespace resizer
