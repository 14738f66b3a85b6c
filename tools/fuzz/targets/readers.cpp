/*
 * Runs the engine's readers on arbitrary bytes in two ways. The directory run needs no disk: it
 * fills a FAT16 processor's tables by hand, parses the entries, then converts them. The volume run
 * writes the bytes to an image file, repairs it through the registered processors and copies it
 * only if the repair succeeds. Both register the processors first, and neither returns a verdict.
 */
#include "tools/fuzz/targets/readers.h"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "resizer/fat/fs_fat16.h"
#include "resizer/generic/iface.h"
#include "resizer/library/error.h"
#include "resizer/processors.h"
#include "tools/testsupport/image_disk.h"

namespace fuzzing {

namespace {

// A successor byte can only name clusters 0 to 255, so with 256 clusters no byte points past the
// tables.
constexpr std::size_t kClusters = 256;

// Byte values of the successor table that are markers, not cluster indexes.
constexpr std::uint8_t kEndByte = 0xFF;
constexpr std::uint8_t kBadByte = 0xFE;
constexpr std::uint8_t kInvalidByte = 0xFD;

// Markers win over indexes: 5 means cluster 5, but clusters 253 to 255 can never be named as
// successors.
int32_t successor(std::uint8_t b) {
    switch (b) {
    case kEndByte: return resizer::FATProcessor::kEndOfChain;
    case kBadByte: return resizer::FATProcessor::kBad;
    case kInvalidByte: return resizer::FATProcessor::kInvalid;
    default: return b;
    }
}

// A FAT16 processor whose tables say what the bytes say, every cluster used,
// checked in full mode.
void set_tables(resizer::FAT16Processor& p, const std::uint8_t* successors) {
    p.blocks = kClusters;
    p.block = 4;
    p.used.Resize(kClusters);
    p.used.SetRange(0, kClusters, true);
    // The order matters here: the index is built from the filled used map, its total gives
    // used_count, and used_count sizes the tables below. SetFatValue needs fat resized first.
    p.used_index = std::make_unique<resizer::RankIndex>(p.used);
    p.used_count = p.used_index->total();
    p.fat.Resize(p.used_count, p.used_count + 2);
    for (std::size_t i = 0; i < kClusters; ++i)
        p.SetFatValue(static_cast<std::uint32_t>(i), successor(successors[i]));
    p.visited.Resize(p.used_count);
    p.check_mode = 1;
    p.sector_use.Resize(p.used_count, p.block - 1);
    p.dir_clusters.Resize(p.used_count);
    p.peer_kind = 0;
}

void register_once() {
    static const bool registered = [] {
        resizer::RegisterAllProcessors();
        return true;
    }();
    (void)registered;
}

}  // namespace

void fuzz_fat_directory(const std::uint8_t* data, std::size_t size) {
    // The first 256 bytes are read as the successor table, so a shorter input cannot fill it.
    // Exactly 256 bytes leave no entries, and the run ends at the count check.
    if (size < kClusters) return;
    std::vector<std::uint8_t> entries(data + kClusters, data + size);
    // Rounds up to whole 32-byte entries and pads with zeros: 33 bytes become 64, two entries.
    entries.resize((entries.size() + 31) / 32 * 32);
    const auto count = static_cast<std::uint32_t>(entries.size() / 32);
    if (count == 0) return;
    register_once();
    for (bool root : {true, false}) {
        // A new processor for each pass, so nothing the root pass leaves behind affects the
        // subdirectory pass.
        resizer::FAT16Processor p;
        set_tables(p, data);
        try {
            // As the root, or as the subdirectory in cluster 0 below the root.
            p.ParseDirectory(entries.data(), count, root ? resizer::FAT16Processor::kFixedRoot : 0,
                             root ? -1 : resizer::FAT16Processor::kFixedRoot);
        } catch (const resizer::Error&) {
            // Conversion is tried only after a parse that succeeded; a refused directory moves on
            // to the next pass.
            continue;
        }
        try {
            // Works on a copy, because the second conversion still needs the entries as they were
            // parsed.
            std::vector<std::uint8_t> in_place = entries;
            p.ConvertDirectory(in_place.data(), count, in_place.data(), count, nullptr, root);
            // Four entries (128 bytes) get 96 bytes, room for three. The extra 32 keep room for at
            // least one: a single entry gets 48 bytes, which still counts as one.
            std::vector<std::uint8_t> smaller(entries.size() / 2 + 32);
            p.ConvertDirectory(entries.data(), count, smaller.data(),
                               static_cast<std::uint32_t>(smaller.size() / 32), nullptr, root);
        } catch (const resizer::Error&) {
        }
    }
}

const std::string& scratch_folder() {
    static const std::string folder = [] {
        if (const char* given = std::getenv("FUZZ_SCRATCH")) return std::string(given);
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp ? tmp : "/tmp") + "/reader-fuzz-XXXXXX";
        // mkdtemp writes the final name over the X's, so pattern holds the real path afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

void fuzz_volume(resizer::FileSystemKind kind, bool fat12, const std::uint8_t* data, std::size_t size,
                 const std::string& scratch) {
    constexpr std::size_t kSector = 512;
    if (size < kSector) return;
    // The names are fixed, so each input overwrites the images of the one before, and runs in
    // parallel need separate scratch folders.
    const std::string source_path = scratch + "/source.img";
    const std::string copy_path = scratch + "/copy.img";
    // Rounds up to whole sectors: 513 bytes take two.
    const std::uint64_t sectors = (size + kSector - 1) / kSector;
    {
        // The inner scope closes the stream, so the bytes are flushed before the image is opened
        // below.
        std::ofstream out(source_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    register_once();
    auto source_disk = testsupport::image_disk::open(source_path, kSector, true);
    if (!source_disk) std::abort();
    resizer::CancelFlag cancel{0};
    resizer::PartitionDescriptor source;
    // The descriptor gets a bare pointer; source_disk keeps ownership and must outlive the repair
    // and the copy.
    source.drive = source_disk.get();
    source.sector_size = kSector;
    source.begin = 0;
    source.size = static_cast<std::uint32_t>(sectors);
    source.fs = kind;
    if (fat12) source.options |= resizer::kOptionFat12;
    source.cancel = &cancel;
    // A nonzero result ends the run, so the copy only sees a volume that got through the repair.
    if (resizer::RepairPartition(&source)) return;
    auto copy_disk = testsupport::image_disk::create(copy_path, sectors, kSector);
    if (!copy_disk) std::abort();
    resizer::PartitionDescriptor copy;
    copy.drive = copy_disk.get();
    copy.sector_size = kSector;
    copy.begin = 0;
    copy.size = static_cast<std::uint32_t>(sectors);
    copy.cancel = &cancel;
    resizer::FormatParameters params;
    // Taken from the descriptor the repair worked on, not from the kind argument.
    params.kind = source.fs;
    params.block128 = 1;
    std::uint8_t changed = 0;
    resizer::CopyPartition(&copy, &source, &params, &changed);
}

}  // namespace fuzzing
