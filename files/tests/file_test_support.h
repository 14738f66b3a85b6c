#pragma once
// Small functions and a bare directory that the file-layer tests share.
#include "files/layer/dir.h"
#include "files/text/name_conversion.h"
#include "tools/testsupport/tool_path.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace file_test {

// Standard output of a shell command.
inline std::string run(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
    if (!p) return out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
    return out;
}

// Runs a shell command in dir, its output discarded; true on success.
inline bool sh(const std::string& dir, const std::string& command) {
    return std::system(("cd '" + dir + "' && { " + command + "; } >/dev/null 2>&1").c_str()) == 0;
}

// The message-file compiler of this build.
inline std::string qmsgc() { return testsupport::tool_path("qmsgc"); }

inline std::u16string wide(const std::string& bytes) {
    auto w = name_from_bytes(bytes.c_str());
    return w ? std::u16string(w.get()) : std::u16string();
}

inline std::string narrow(const char16_t* text) {
    auto b = name_to_bytes(text);
    return b ? std::string(b.get()) : std::string("<null>");
}

inline void write_file(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A directory that supplies only the operations every directory must have,
// so that the optional ones answer with their defaults.
class bare_dir : public i_dir {
public:
    using i_dir::find;
    si_file* open_file(const char16_t*) override { return nullptr; }
    si_file* open_file(iterator*) override { return nullptr; }
    i_dir* open_dir(const char16_t*) override { return nullptr; }
    i_dir* open_dir(iterator*) override { return nullptr; }
    i_dir* open_parent(const char16_t*&) override { return nullptr; }
    iterator* entries() override { return nullptr; }
    iterator* find(const char16_t*) override { return nullptr; }
    iterator* find(const identifier*) override { return nullptr; }
    iterator* self_entry() override { return nullptr; }
    std::uint32_t relation(i_dir*) override { return 2; }
    std::int32_t compare(const identifier*, const identifier*) override { return 1; }
};

}  // namespace file_test
