#pragma once
#include "wiper/random_source.h"

#include <cstdint>
#include <memory>
#include <string>

enum class WPatternKind : int { Fixed = 0, Random = 1, Complement = 2 };

// The bytes a Write pass repeats over its range. A Fixed pattern has its
// bytes from the start, a Random one draws them from its random source when
// first asked, a Complement one inverts its source's bytes when first asked
// and keeps them.
class WPattern {
public:
    static constexpr const char* unnamed = "*NONAME*";
    // Most bytes a random pattern holds.
    static constexpr int max_random_length = 512;

    // No bytes yet; Random with a random source, else Fixed. A null name
    // gives the unnamed pattern's name.
    WPattern(const char* name, int length, WRandom* random);
    ~WPattern();
    WPattern(const WPattern&) = delete;
    WPattern& operator=(const WPattern&) = delete;

    const char* name() const { return name_.c_str(); }
    int length() const { return length_; }
    WPatternKind kind() const { return kind_; }
    WPattern* source() const { return source_; }
    WRandom* randomSource() const { return random_; }
    // The bytes held now, null when none were made yet.
    const std::uint8_t* heldBytes() const { return bytes_.get(); }

    // Replaces the bytes with a copy of n bytes; the length becomes n.
    void setData(const std::uint8_t* bytes, int n);
    // Makes this the complement of source, which must outlive it.
    void setSource(WPattern* source);

private:
    friend const std::uint8_t* pattern_data(WPattern& pattern);
    friend void release_pattern_data(WPattern& pattern);

    std::string name_;
    std::unique_ptr<std::uint8_t[]> bytes_;
    WPattern* source_ = nullptr;
    WRandom* random_ = nullptr;
    int length_ = 0;
    WPatternKind kind_ = WPatternKind::Fixed;
};

// The pattern's bytes, made on first need and kept: a complement from its
// source's bytes of that moment, a random pattern from its source (whole
// words least significant byte first, then always one more word for the
// remainder). Memory handed out is always filled: a pattern that has
// neither bytes, a source pattern nor a random source reads as zeros.
const std::uint8_t* pattern_data(WPattern& pattern);
// A Random pattern forgets its bytes so that the next pattern_data draws
// new ones; other kinds keep theirs.
void release_pattern_data(WPattern& pattern);
