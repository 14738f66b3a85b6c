#pragma once
#include <fstream>
#include <string>

namespace testsupport {

// The whole file in one read (a character at a time, a sanitizer build
// takes tens of seconds for an image of 128 MiB); empty when it cannot be
// opened.
inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string out(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return out;
}

}  // namespace testsupport
