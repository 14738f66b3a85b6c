#pragma once
// What the wiper's tests share: the seed seam, a predictable random source,
// and a one-line picture of a container to compare in tables.
#include "files/random_bytes.h"
#include "wiper/container.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace wiper_test {

// Points the system random source at a file for the scope's life.
class seed_scope {
public:
    explicit seed_scope(const std::string& path) { random_bytes_testing::reset(path.c_str()); }
    ~seed_scope() { random_bytes_testing::reset(nullptr); }
    seed_scope(const seed_scope&) = delete;
    seed_scope& operator=(const seed_scope&) = delete;
};

// Hands out 1, 2, 3 ...
class counting_random : public WRandom {
public:
    std::uint32_t next() override { return ++drawn; }
    std::uint32_t drawn = 0;
};

inline std::string hex(const std::uint8_t* bytes, int n) {
    std::string s;
    char two[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        s += two;
    }
    return s;
}

inline std::string hex(const std::vector<std::uint8_t>& bytes) {
    return hex(bytes.data(), static_cast<int>(bytes.size()));
}

// A pattern: "r" and the length for a random one (no bytes drawn), "!" and
// the computed bytes for a complement, the bytes for a fixed one; named
// patterns are prefixed "name=".
inline std::string pattern_picture(WPattern& p) {
    std::string s = std::string(p.name()) == WPattern::unnamed ? "" : std::string(p.name()) + "=";
    switch (p.kind()) {
    case WPatternKind::Random: return s + "r" + std::to_string(p.length());
    case WPatternKind::Complement: return s + "!" + hex(pattern_data(p), p.length());
    case WPatternKind::Fixed: break;
    }
    return s + hex(pattern_data(p), p.length());
}

// An algorithm: number, name in brackets, description in quotes, its
// patterns in braces, then each pass as W or V, its count, and for a Write
// ">" and the index of its pattern in the pattern list.
inline std::string algorithm_picture(WAlgorithm& a) {
    std::string s = std::to_string(a.number()) + " [" + a.name() + "]";
    if (a.description()) s += " \"" + std::string(a.description()) + "\"";
    s += " {";
    for (std::size_t i = 0; i < a.patterns().size(); ++i) {
        if (i) s += ' ';
        s += pattern_picture(*a.patterns()[i]);
    }
    s += "}";
    for (const auto& pass : a.passes()) {
        s += pass->kind() == WPassKind::Write ? " W" : " V";
        s += std::to_string(pass->repeatCount());
        if (WPattern* p = pass->pattern())
            for (std::size_t i = 0; i < a.patterns().size(); ++i)
                if (a.patterns()[i].get() == p) {
                    s += '>';
                    s += std::to_string(i);
                }
    }
    return s;
}

// "cp=<code page>" and each algorithm after " | ".
inline std::string container_picture(WContainer& c) {
    std::string s = std::string("cp=") + c.codePage();
    for (std::size_t i = 0; i < c.algorithmCount(); ++i) s += " | " + algorithm_picture(*c.algorithmAt(i));
    return s;
}

}  // namespace wiper_test
