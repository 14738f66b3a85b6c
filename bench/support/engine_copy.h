#pragma once
// The engine's copy of a range of one image file to a range of another (or
// the same) image, timed, with the bytes read and written (the image disks'
// counters, summed).
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "resizer/generic/iface.h"
#include "tools/testsupport/image_disk.h"

namespace bench {

struct engine_figures {
    double seconds = 0;
    uint64_t read = 0, written = 0;  // bytes
};

// `kind` names the source's file system as recorded; kKindNone has it
// detected by the quick check a copy needs, inside the timing. The
// destination gets the source's kind.
inline engine_figures engine_copy(const std::string& src, uint32_t begin, uint32_t size,
                                  const std::string& dst, uint32_t dst_begin, uint32_t dst_size,
                                  resizer::FileSystemKind kind) {
    auto source_disk = testsupport::image_disk::open(src);
    std::unique_ptr<testsupport::image_disk> other;
    simpledisk* target = source_disk.get();
    if (dst != src) {
        other = testsupport::image_disk::open(dst);
        target = other.get();
    }
    resizer::PartitionDescriptor s, d;
    s.drive = source_disk.get();
    s.sector_size = 512;
    s.begin = begin;
    s.size = size;
    s.fs = kind;
    s.detect = kind == resizer::kKindNone ? 1 : 0;
    d.drive = target;
    d.sector_size = 512;
    d.begin = dst_begin;
    d.size = dst_size;
    resizer::FormatParameters p;
    p.block128 = 1;
    const auto t0 = std::chrono::steady_clock::now();
    const resizer::EngineMessage* m = s.detect ? resizer::CheckPartition(&s) : nullptr;
    p.kind = s.fs;
    if (!m) m = resizer::CopyPartition(&d, &s, &p, nullptr);
    if (m) throw std::runtime_error(std::string("bench: engine: ") + m->text);
    engine_figures r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.read = uint64_t{source_disk->read_counter} * 512 + (other ? uint64_t{other->read_counter} * 512 : 0);
    r.written =
        uint64_t{source_disk->write_counter} * 512 + (other ? uint64_t{other->write_counter} * 512 : 0);
    return r;
}

}  // namespace bench
