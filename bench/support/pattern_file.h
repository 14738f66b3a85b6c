#pragma once
// Files of the benchmarks' volumes: `size` bytes of a pattern that differs
// with the seed, so that no two files share their clusters' contents.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace bench {

inline void write_pattern_file(const std::string& path, uint64_t size, uint32_t seed) {
    std::ofstream out(path, std::ios::binary);
    std::string chunk(1 << 20, '\0');
    for (uint64_t done = 0; done < size;) {
        for (size_t i = 0; i < chunk.size(); i += 64) chunk[i] = static_cast<char>((done + i) * 13 + seed);
        const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - done));
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        done += n;
    }
    if (!out) throw std::runtime_error("bench: cannot write " + path);
}

}  // namespace bench
