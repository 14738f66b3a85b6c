/*
 * Makes a pattern's bytes on first request and keeps them, so later calls return the same memory
 * until the bytes are replaced or released. pattern_data looks for held bytes first, then a source
 * pattern, then a random source, and falls back to zeros. Releasing a Random pattern makes its
 * next request draw further words from the borrowed random source.
 */
#include "wiper/pattern.h"

#include <algorithm>
#include <cstring>

namespace {

std::unique_ptr<std::uint8_t[]> buffer_of(int length) {
    // A length of 0 still gives a non-null pointer, so an empty pattern counts as filled once
    // made.
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[std::max(length, 0)]);
}

void fill_random(std::uint8_t* out, int length, WRandom& random) {
    int words = length / 4;
    for (int w = 0; w < words; ++w) {
        std::uint32_t v = random.next();
        for (int k = 0; k < 4; ++k) out[4 * w + k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
    // The remainder word is drawn also when there is no remainder.
    std::uint32_t v = random.next();
    for (int k = 0; k < length % 4; ++k) out[4 * words + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

}  // namespace

WPattern::WPattern(const char* name, int length, WRandom* random)
    : name_(name ? name : unnamed),
      random_(random),
      length_(length),
      kind_(random ? WPatternKind::Random : WPatternKind::Fixed) {}

WPattern::~WPattern() = default;

void WPattern::setData(const std::uint8_t* bytes, int n) {
    // Copied before the old buffer goes, so bytes may point into this pattern's own memory.
    auto copy = buffer_of(n);
    if (n > 0) std::memcpy(copy.get(), bytes, static_cast<std::size_t>(n));
    bytes_ = std::move(copy);
    length_ = n;
}

void WPattern::setSource(WPattern* source) {
    source_ = source;
    length_ = source->length();
    kind_ = WPatternKind::Complement;
}

const std::uint8_t* pattern_data(WPattern& p) {
    if (p.bytes_) return p.bytes_.get();
    if (p.source_) {
        const std::uint8_t* from = pattern_data(*p.source_);
        // Read again because setData may have changed the source's length since setSource.
        p.length_ = p.source_->length();
        auto bytes = buffer_of(p.length_);
        for (int i = 0; i < p.length_; ++i) bytes[i] = static_cast<std::uint8_t>(~from[i]);
        p.bytes_ = std::move(bytes);
        return p.bytes_.get();
    }
    auto bytes = buffer_of(p.length_);
    if (p.random_)
        fill_random(bytes.get(), p.length_, *p.random_);
    else if (p.length_ > 0)
        std::memset(bytes.get(), 0, static_cast<std::size_t>(p.length_));
    p.bytes_ = std::move(bytes);
    return p.bytes_.get();
}

void release_pattern_data(WPattern& p) {
    if (p.kind_ == WPatternKind::Random) p.bytes_.reset();
}
