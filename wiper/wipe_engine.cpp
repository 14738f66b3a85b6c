#include "wiper/wipe_engine.h"

#include <memory>

#include "diskmodel/diskmodel.h"
#include "wiper/algorithm.h"

namespace {

constexpr std::uint32_t max_transfer_bytes = 65536;

bool drop_cache_on = true;

// A buffer of whole chunks holding the pattern from its first byte.
std::unique_ptr<std::uint8_t[]> filled_buffer(std::uint64_t bytes, const std::uint8_t* pattern,
                                              std::uint32_t length) {
    auto buffer = std::make_unique<std::uint8_t[]>(bytes);
    for (std::uint64_t i = 0; i < bytes; ++i) buffer[i] = pattern[i % length];
    return buffer;
}

}  // namespace

namespace wipe_testing {
void set_drop_cache(bool on) { drop_cache_on = on; }
}  // namespace wipe_testing

bool compare_pattern(const std::uint8_t* buffer, std::uint64_t n, const std::uint8_t* pattern,
                     std::uint32_t length) {
    for (std::uint64_t at = 0; at < n; at += length) {
        std::uint64_t piece = n - at < length ? n - at : length;
        for (std::uint64_t i = 0; i < piece; ++i)
            if (buffer[at + i] != pattern[i]) return false;
    }
    return true;
}

bool wipe::clamp_range(std::uint32_t first, std::uint32_t& count) const {
    if (first > disk->last_sector) return false;
    std::uint64_t end = std::uint64_t(first) + count;
    std::uint64_t disk_end = std::uint64_t(disk->last_sector) + 1;
    if (end > disk_end) count = std::uint32_t(disk_end - first);
    return count != 0;
}

std::uint32_t wipe::chunk_sectors(std::uint32_t count) const {
    std::uint32_t chunk = max_transfer_bytes / disk->sector_size;
    if (chunk == 0) chunk = 1;  // a sector larger than one transfer goes alone
    return count < chunk ? count : chunk;
}

bool wipe::wipe_write_range(std::uint32_t first, std::uint32_t count, const std::uint8_t* pattern,
                            std::uint32_t length) {
    if (count == 0 || !pattern || length == 0) return false;
    const std::uint32_t chunk = chunk_sectors(count);
    auto buffer = filled_buffer(std::uint64_t(chunk) * disk->sector_size, pattern, length);
    const std::uint64_t end = std::uint64_t(first) + count;
    std::uint64_t pos = first;
    std::uint32_t done = 0;
    while (pos + chunk < end) {
        if (!disk->transfer(disk_write, std::uint32_t(pos), buffer.get(), chunk, done)) return false;
        pos += chunk;
        progress(std::uint32_t(pos - first), count);
        if (cancelled()) return false;
    }
    // The rest always goes, also a whole chunk; the end of the range is
    // reported and the cancel polled whatever the transfer's outcome.
    bool written =
        disk->transfer(disk_write, std::uint32_t(pos), buffer.get(), std::uint32_t(end - pos), done);
    progress(count, count);
    bool stop = cancelled();
    return written && !stop;
}

bool simple_wipe::run(std::uint32_t first, std::uint32_t count) {
    if (!clamp_range(first, count)) return false;
    std::uint8_t byte = 0x00;
    for (std::int32_t pass = 0; pass < pass_count; ++pass) {
        if (!wipe_write_range(first, count, &byte, 1)) return false;
        byte = std::uint8_t(~byte);
    }
    return true;
}

algorithm_wipe::algorithm_wipe(stddisk* disk, WAlgorithm* algorithm)
    : simple_wipe(disk, algorithm ? algorithm->totalPasses() : 0), algorithm(algorithm) {}

WPattern* algorithm_wipe::verify_pattern(std::size_t index) const {
    const auto& passes = algorithm->passes();
    for (std::size_t i = index + 1; i-- > 0;)
        if (WPattern* p = passes[i]->pattern()) return p;
    return nullptr;
}

bool algorithm_wipe::run(std::uint32_t first, std::uint32_t count) {
    // A Verify before any Write has nothing to compare with, and an
    // algorithm without passes would report a wipe that wrote nothing.
    if (!algorithm || !algorithm->isValid()) return false;
    if (!clamp_range(first, count)) return false;
    current_pass = 0;
    const auto& passes = algorithm->passes();
    for (std::size_t index = 0; index < passes.size(); ++index) {
        WPass& pass = *passes[index];
        if (pass.kind() == WPassKind::Write) {
            WPattern* pattern = pass.pattern();
            if (!pattern) return false;
            for (int i = 0; i < pass.repeatCount(); ++i) {
                // Every run after the first draws a random pattern anew.
                if (i > 0) release_pattern_data(*pattern);
                std::uint32_t length = std::uint32_t(pattern->length());
                if (!wipe_write_range(first, count, pattern_data(*pattern), length)) return false;
                ++current_pass;
            }
        } else if (pass.kind() == WPassKind::Verify) {
            WPattern* pattern = verify_pattern(index);
            if (!pattern) return false;
            for (int i = 0; i < pass.repeatCount(); ++i) {
                std::uint32_t length = std::uint32_t(pattern->length());
                if (!wipe_verify_range(first, count, pattern_data(*pattern), length)) return false;
                ++current_pass;
            }
        }
    }
    return true;
}

int algorithm_wipe::onMismatch(std::uint32_t) { return io_abort; }

bool algorithm_wipe::wipe_verify_range(std::uint32_t first, std::uint32_t count, const std::uint8_t* pattern,
                                       std::uint32_t length) {
    if (stop_verifying) return true;
    if (count == 0 || !pattern || length == 0) return false;
    const std::uint32_t chunk = chunk_sectors(count);
    const std::uint64_t buffer_bytes = std::uint64_t(chunk) * disk->sector_size;
    auto buffer = std::make_unique<std::uint8_t[]>(buffer_bytes);
    std::uint32_t done = 0;
    // What was just written may still sit in the operating system's cache;
    // the comparison must see the medium. A disk that cannot drop its cache
    // is verified as it reads.
    if (drop_cache_on) disk->transfer(disk_drop_cache, first, nullptr, count, done);

    // Reads one chunk and compares it; a retry answer reads it again for as
    // long as it differs. The answer to the last question, or 0 when the
    // chunk matched; -1 when the read failed.
    auto check_chunk = [&](std::uint64_t pos, std::uint32_t sectors) -> int {
        for (;;) {
            if (!disk->transfer(disk_read, std::uint32_t(pos), buffer.get(), sectors, done)) return -1;
            if (compare_pattern(buffer.get(), std::uint64_t(sectors) * disk->sector_size, pattern, length))
                return 0;
            int answer = onMismatch(std::uint32_t(pos));
            if (answer != int(io_retry)) return answer;
        }
    };

    const std::uint64_t end = std::uint64_t(first) + count;
    std::uint64_t pos = first;
    while (pos + chunk < end) {
        int outcome = check_chunk(pos, chunk);
        if (outcome == -1 || outcome == int(io_abort)) return false;
        if (outcome == int(io_ignore_all)) {
            stop_verifying = true;
            return true;
        }
        pos += chunk;
        progress(std::uint32_t(pos - first), count);
        if (cancelled()) return false;
    }
    int outcome = check_chunk(pos, std::uint32_t(end - pos));
    bool ok = outcome != -1 && outcome != int(io_abort);
    if (outcome == int(io_ignore_all)) stop_verifying = true;
    progress(count, count);
    bool stop = cancelled();
    return ok && !stop;
}
