#pragma once
// For tests of the snapshot client: a fresh stand-in root with image disks
// and the simulated driver over them.

#include "platform/nt/snapshot/vsl.h"
#include "platform/nt/platform_version.h"
#include "platform/kortvel/simulator.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kortvel_test {

struct partition {
    std::uint32_t start;
    std::uint32_t size;
    std::uint8_t type;
};

// The number an image made by sim_machine::image wrote into a sector.
inline std::uint64_t number_of(const unsigned char* sector) {
    std::uint64_t n;
    std::memcpy(&n, sector, sizeof n);
    return n;
}

inline void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

class sim_machine {
public:
    sim_machine() { set_os_version_word(4); }
    ~sim_machine() { snapshot::vsl_close(); }

    std::string path(const std::string& relative) const { return root.path(relative); }

    // An image of `sectors` sectors whose every sector begins with its own
    // number (8 bytes) and is filled with its low byte after that.
    void image(const std::string& name, std::uint64_t sectors, unsigned sector_size = 512,
               bool numbered = true) {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        if (numbered) {
            std::vector<unsigned char> s(sector_size);
            for (std::uint64_t n = 0; n < sectors; ++n) {
                std::memset(s.data(), static_cast<int>(n & 0xFF), s.size());
                std::memcpy(s.data(), &n, sizeof n);
                out.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size()));
            }
        }
        out.close();
        std::filesystem::resize_file(path(name), sectors * sector_size);
    }

    // Writes an MBR with these primary entries and the signature.
    void mbr(const std::string& name, std::uint32_t signature, const std::vector<partition>& entries) {
        unsigned char s[512] = {};
        put32(s + 440, signature);
        for (size_t i = 0; i < entries.size() && i < 4; ++i) {
            unsigned char* e = s + 446 + 16 * i;
            e[4] = entries[i].type;
            put32(e + 8, entries[i].start);
            put32(e + 12, entries[i].size);
        }
        s[510] = 0x55;
        s[511] = 0xAA;
        write_at(name, 0, s, sizeof s);
    }

    void write_at(const std::string& name, std::uint64_t offset, const void* bytes, size_t length) {
        std::fstream f(path(name), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(offset));
        f.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(length));
    }

    std::vector<unsigned char> read_at(const std::string& name, std::uint64_t offset, size_t length) {
        std::vector<unsigned char> bytes(length);
        std::ifstream f(path(name), std::ios::binary);
        f.seekg(static_cast<std::streamoff>(offset));
        f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
        return bytes;
    }

    void ini(const std::string& text) { root.write("machine.ini", text); }

    void start() {
        std::string error;
        ASSERT_TRUE(sim.start(root.path(""), error)) << error;
    }

    // The device requests logged, without the memory functions.
    std::vector<kortvel::request_record> requests(ULONG function = 0) const {
        std::vector<kortvel::request_record> out;
        for (auto& r : sim.requests())
            if (!r.memory && (!function || r.function == function)) out.push_back(r);
        return out;
    }
    std::vector<kortvel::request_record> memory_requests() const {
        std::vector<kortvel::request_record> out;
        for (auto& r : sim.requests())
            if (r.memory) out.push_back(r);
        return out;
    }

    ntnative::test_root root;
    kortvel::simulator sim;
};

}  // namespace kortvel_test
